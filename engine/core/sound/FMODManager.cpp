/*
 * Plays named sounds and plain files through one mixer system and follows each playback until it
 * ends. LoadDefinitions or PlayFile enters a definition, PlaySound turns it into a channel and a
 * live sound, and PassFinished takes ended sounds off the live list and tells the handlers.
 * Callers get weak handles, while m_liveSounds holds the strong ones. Initialize has to come
 * before any playback, and Update has to be called regularly, since ended sounds are otherwise
 * noticed only by the stop calls. Console commands reach the same methods through a table of
 * actions.
 */
#include "engine/core/sound/FMODManager.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <string>

#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/console/Console.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/log/ILogger.h"
#include "engine/core/sound/SoundFader.h"

namespace TarnEngine {

using namespace Platform::Audio;

namespace {

const char16_t kDefinitionsFile[] = u"Audio\\Audio.xml";
// The group under this key is made by Initialize, not read from the file. Sounds without a class
// attribute and files played by path go into it.
const char16_t kDefaultClass[] = u"default";
// Definitions never play silent by accident: a missing, zero or negative
// default volume plays the sound as recorded.
constexpr float kLowestDefaultVolume = 0.00001f;

// Ties a console command to its action. The action gets the split call, with the command name at
// index 0 and the arguments after it, and returns the line to print, or empty text to print
// nothing.
struct SoundConsoleAction {
    ConsoleCommand command;
    WString (*run)(FMODManager& sounds, const std::vector<WString>& parts);
};

// On the terminal as well as in the log, where the player who wonders about
// the silence looks.
void LogSoundOff(const std::string& reason) {
    const std::string line = "Sound is off: " + reason;
    std::fprintf(stderr, "sound: %s\n", line.c_str());
    if (ILogger* logger = ILogger::GetInstance()) logger->WriteText(kLogAudio, __FILE__, __LINE__, FromSystemBytes(line));
}

WString NoGroup(const WString& soundClass) { return WString::Format(u"Sound group %s doesn't exist.", soundClass); }

// The actions index parts unchecked: RunConsoleFunction calls one only when as many arguments as
// its parameterCount are there. A count of 2 makes p[1] and p[2] valid, so an action that reads
// further needs a higher count.
const SoundConsoleAction kSoundConsoleActions[] = {
    {{u"audio.SetGroupVolume", 2},
     [](FMODManager& s, const std::vector<WString>& p) {
         if (!s.HasClass(p[1])) return NoGroup(p[1]);
         s.SetGroupVolume(p[1], float(WStringToFloat(p[2])));
         return WString();
     }},
    {{u"audio.getclassvolume", 1},
     [](FMODManager& s, const std::vector<WString>& p) {
         if (!s.HasClass(p[1])) return NoGroup(p[1]);
         return WString::Format(u"Sound group %s has volume %f.", p[1], double(s.GetGroupVolume(p[1])));
     }},
    {{u"audio.playsound", 1},
     [](FMODManager& s, const std::vector<WString>& p) {
         if (!s.IsDefined(p[1])) return WString::Format(u"Sound %s doesn't exist.", p[1]);
         s.PlaySound(p[1], false, false);
         return WString();
     }},
    {{u"audio.setenabled", 1},
     [](FMODManager& s, const std::vector<WString>& p) {
         s.SetEnabled(WStringToUInt(p[1]) != 0);
         return WString();
     }},
    {{u"audio.setoutputlogenabled", 1},
     [](FMODManager& s, const std::vector<WString>& p) {
         s.SetOutputLogEnabled(WStringToUInt(p[1]) != 0);
         return WString();
     }},
};

}  // namespace

// The command halves of the table are copied once, on the first call. The static array backs every
// span handed out, so the spans stay valid after the call.
std::span<const ConsoleCommand> ISoundManager::ConsoleCommands() {
    static const auto commands = [] {
        std::array<ConsoleCommand, std::size(kSoundConsoleActions)> list{};
        for (size_t i = 0; i < list.size(); ++i) list[i] = kSoundConsoleActions[i].command;
        return list;
    }();
    return commands;
}

ISoundManager* CreateSoundManager() { return new FMODManager; }

FMODManager::FMODManager() = default;

// Release runs while the handlers are still registered, so they can hear of the sounds it stops.
FMODManager::~FMODManager() {
    Release();
    m_handlers.clear();
}

// May be called on a running manager, as Release takes the old mixer down first. True also covers
// the case where only the silent output could be started. After false no system is left, and
// PlaySound returns empty handles.
bool FMODManager::Initialize(int32_t channelCount) {
    m_fader = std::make_unique<SoundFader>();
    Release();
    // A channel count the mixer cannot make must not leave the game without sound.
    m_channelCount = std::clamp(channelCount, 1, MaxChannels);
    const OutputType output = m_enabled ? OutputType::AutoDetect : OutputType::NoSound;
    if (!StartSystem(output)) {
        // The game runs on without sound, and the player learns why.
        const std::string reason = m_system->GetOutputError();
        // The reason had to be copied before this call, which replaces the failed system.
        if (!StartSystem(OutputType::NoSound)) {
            m_system.reset();
            return false;
        }
        LogSoundOff(reason.empty() ? "the sound output could not be opened" : reason);
    }
    if (m_system->CreateChannelGroup("default", &m_defaultGroup) != Result::Ok) {
        Release();
        return false;
    }
    // The default group is held twice: in the map, so that FindGroup finds it like any other, and
    // in m_defaultGroup, so that Release can let it go after the rest.
    m_groups[kDefaultClass] = m_defaultGroup;
    m_defaultGroup.SetVolume(1.0f);
    return true;
}

// A system that fails stays until the next start, so its error can be read.
bool FMODManager::StartSystem(OutputType output) {
    m_system = std::make_unique<System>();
    return m_system->SetOutput(output) == Result::Ok && m_system->Init(m_channelCount) == Result::Ok;
}

// Sound resources may outlive the mixer (the resource cache shares them), so
// each definition's resource lets go of its sound first; it loads again from
// the next mixer on its next playback.
void FMODManager::Release() {
    // Playbacks are stopped before Unload takes away the sounds they play from. This also passes
    // the finished sounds to the handlers while the definitions still exist.
    StopAll();
    // The resource is never empty here, because AddSound and PlayFile enter only definitions that
    // have one.
    for (auto& [name, definition] : m_definitions) definition.resource->Unload();
    if (m_system) m_system->Update();
    // The default group goes last; releasing a group twice is harmless.
    for (auto& [name, group] : m_groups) {
        if (name != kDefaultClass) group.Release();
    }
    m_defaultGroup.Release();
    m_defaultGroup = {};
    m_groups.clear();
    m_definitions.clear();
    if (m_system) m_system->Update();
    m_system.reset();
}

// A restarted mixer gets the sounds, classes and class volumes of the old one.
void FMODManager::SetEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    // Without a mixer only the flag changes, and the next Initialize picks the output by it.
    if (!m_system) return;
    std::map<WString, float> volumes;
    // Read before Initialize, whose Release empties m_groups.
    for (const auto& [name, group] : m_groups) volumes[name] = GetGroupVolume(name);
    const bool reread = m_definitionsRead;
    if (!Initialize(m_channelCount)) return;
    if (reread) LoadDefinitions();
    // Comes after LoadDefinitions, because AddClass starts each group at 1.0: a class that stood
    // at 0.4 is made at 1.0 and set back to 0.4 here. A class that no longer exists is passed over
    // by SetGroupVolume.
    for (const auto& [name, volume] : volumes) SetGroupVolume(name, volume);
}

// A file that cannot be read changes nothing: the sounds defined so far, and
// files played by path, keep playing.
bool FMODManager::LoadDefinitions() {
    XmlDocumentCache* documents = XmlDocumentCache::GetInstance();
    const XmlNode* root = documents ? documents->GetDocument(kDefinitionsFile, false) : nullptr;
    if (!root) return false;
    // Set before the entries are read, so SetEnabled reads the file again even after a load that
    // stopped at a bad entry.
    m_definitionsRead = true;
    // Classes are taken from the whole file first, so one that fails ends the load before any
    // sound is entered.
    for (const auto& child : root->GetChildren()) {
        if (child->GetName() == u"ClassDef" && !AddClass(*child)) return false;
    }
    for (const auto& child : root->GetChildren()) {
        if (child->GetName() != u"Sound") continue;
        // An entry without a name or source ends the load, but the sounds entered before it stay
        // defined.
        if (!child->FindAttribute(u"name") || !child->FindAttribute(u"source")) return false;
        AddSound(*child);
    }
    return true;
}

bool FMODManager::AddClass(const XmlNode& classDef) {
    const WString* name = classDef.FindAttribute(u"name");
    ChannelGroup group;
    if (!name || !m_system || m_system->CreateChannelGroup(name->ToAnsi().c_str(), &group) != Result::Ok) return false;
    group.SetVolume(1.0f);
    m_groups[*name] = group;
    return true;
}

// The first definition of a name counts.
void FMODManager::AddSound(const XmlNode& sound) {
    const WString name = sound.GetAttribute(u"name", WString());
    if (m_definitions.contains(name)) return;
    SoundDefinition definition;
    definition.resource = GetSoundResource(sound.GetAttribute(u"source", WString()),
                                           sound.GetAttributeBool(u"streaming", false));
    if (!definition.resource) return;
    definition.defaultVolume = sound.GetAttributeFloat(u"defaultvolume", 1.0f);
    // The negated comparison also catches NaN, which compares false with everything. So 0.5 stays,
    // while 0, -2 and NaN become 1.0.
    if (!(definition.defaultVolume >= kLowestDefaultVolume)) definition.defaultVolume = 1.0f;
    // The class is kept by name and its group is looked up at each playback, so a definition holds
    // no group handle that a restart would make stale.
    definition.soundClass = sound.GetAttribute(u"class", kDefaultClass);
    definition.priority = sound.GetAttributeInt(u"priority", DefaultPriority);
    m_definitions.emplace(name, std::move(definition));
}

// The channel is set up while paused, so not a sample plays before its
// volume, group and mute are right.
WeakRef<ISound> FMODManager::PlaySound(const WString& name, bool loop, bool unique) {
    const SoundDefinition* definition = FindDefinition(name);
    if (!definition || !m_system) return {};
    // With unique set, a name that is already playing gives an empty handle, not the handle of the
    // running sound.
    if (unique && FindSound(name)) return {};
    auto* resource = dynamic_cast<IFMODResource*>(definition->resource.Get());
    const Sound sound = resource ? resource->GetSound() : Sound();
    Channel channel;
    if (!sound || m_system->PlaySound(sound, true, &channel) != Result::Ok) return {};
    channel.SetUserData(this);
    // -1 repeats without end and 0 plays once. CreateSoundFromFile makes its sounds in loop mode,
    // so this count alone decides.
    channel.SetLoopCount(loop ? -1 : 0);
    channel.SetPosition(0, TimeUnit::Ms);
    channel.SetVolume(definition->defaultVolume);
    channel.SetChannelGroup(FindGroup(definition->soundClass));
    channel.SetMode(ModeSoftware);
    channel.SetPriority(definition->priority);
    // SetMuted reaches only the sounds live at that moment, so one started later has to take over
    // the mute here.
    if (m_muted) channel.SetMute(true);
    channel.SetPaused(false);
    Ref<FMODSound> playing(new FMODSound(name, channel, *definition));
    // This is the strong reference that keeps the sound alive. Once PassFinished drops it and
    // nobody else holds one, the caller's weak handle goes empty.
    m_liveSounds.push_back(playing);
    return WeakRef<ISound>(playing.Get());
}

// The path serves as the sound's name, so a second call reuses the definition made by the first.
// If a definition of that name was loaded from the file, its volume, class and priority apply.
WeakRef<ISound> FMODManager::PlayFile(const WString& path, bool loop) {
    if (!m_definitions.contains(path)) {
        SoundDefinition definition;
        definition.resource = GetSoundResource(path, false);
        if (!definition.resource) return {};
        definition.soundClass = kDefaultClass;
        m_definitions.emplace(path, std::move(definition));
    }
    return PlaySound(path, loop, false);
}

// Gives the earliest started playback of the name. A sound that has ended may still be in the list
// until the next PassFinished, hence the check that it is playing.
WeakRef<ISound> FMODManager::FindSound(const WString& name) {
    for (const Ref<FMODSound>& sound : m_liveSounds) {
        if (sound->GetName() == name && sound->IsPlaying()) return WeakRef<ISound>(sound.Get());
    }
    return {};
}

// Appends to out without clearing it, and adds nothing for an unknown class.
void FMODManager::FindSounds(const WString& soundClass, std::vector<WeakRef<ISound>>& out) {
    if (!HasClass(soundClass)) return;
    for (const Ref<FMODSound>& sound : m_liveSounds) {
        if (sound->GetClass() == soundClass && sound->IsPlaying()) out.emplace_back(sound.Get());
    }
}

void FMODManager::SetAllPaused(bool paused) {
    for (const Ref<FMODSound>& sound : m_liveSounds) sound->SetPaused(paused);
}

void FMODManager::SetClassPaused(const WString& soundClass, bool paused) {
    std::vector<WeakRef<ISound>> sounds;
    FindSounds(soundClass, sounds);
    for (const WeakRef<ISound>& sound : sounds) sound->SetPaused(paused);
}

void FMODManager::SetMuted(bool muted) {
    if (muted == m_muted) return;
    // Remembered for the sounds that PlaySound starts later.
    m_muted = muted;
    for (const Ref<FMODSound>& sound : m_liveSounds) sound->SetMute(muted);
}

void FMODManager::StopAll() {
    for (const Ref<FMODSound>& sound : m_liveSounds) sound->Stop();
    // Handlers are told of the stopped sounds within this call, not at the next Update.
    PassFinished();
}

void FMODManager::StopClass(const WString& soundClass) {
    std::vector<WeakRef<ISound>> sounds;
    FindSounds(soundClass, sounds);
    // The weak handles hold through the loop because the live list lets go of its sounds only in
    // PassFinished, which has to stay after it.
    for (const WeakRef<ISound>& sound : sounds) sound->Stop();
    PassFinished();
}

void FMODManager::SetGroupVolume(const WString& soundClass, float volume) {
    if (const ChannelGroup group = FindGroup(soundClass)) group.SetVolume(volume);
}

// Falls back to full volume when the class is unknown or the mixer cannot answer, so 1.0 does not
// prove that the class exists.
float FMODManager::GetGroupVolume(const WString& soundClass) {
    float volume = 1.0f;
    const ChannelGroup group = FindGroup(soundClass);
    if (!group || group.GetVolume(&volume) != Result::Ok) return 1.0f;
    return volume;
}

WString FMODManager::GetSoundClass(const WString& name) const {
    const SoundDefinition* definition = FindDefinition(name);
    return definition ? definition->soundClass : WString();
}

float FMODManager::GetSoundVolume(const WString& name) const {
    const SoundDefinition* definition = FindDefinition(name);
    return definition ? definition->defaultVolume : 1.0f;
}

// -1 marks a name without a definition.
int32_t FMODManager::GetSoundPriority(const WString& name) const {
    const SoundDefinition* definition = FindDefinition(name);
    return definition ? definition->priority : -1;
}

// The mixer is updated before the finished sounds are collected, and fades step last, after ended
// sounds have left the live list.
void FMODManager::Update() {
    if (m_system) m_system->Update();
    PassFinished();
    if (m_fader) m_fader->Update();
}

// Handlers may play, stop and register while they are told, so the pass
// works on its own list of finished sounds.
void FMODManager::PassFinished() {
    std::vector<Ref<FMODSound>> finished;
    // The predicate collects what it removes, so every finished sound is off the live list before
    // the first handler runs. A handler that looks up the name does not get the ended playback,
    // and each end is passed on once.
    std::erase_if(m_liveSounds, [&finished](const Ref<FMODSound>& sound) {
        if (!sound->IsFinished()) return false;
        finished.push_back(sound);
        return true;
    });
    for (const Ref<FMODSound>& sound : finished) {
        Notify(sound);
        // Has to follow Notify: a handler may have started the same stream again, and its data
        // must then stay loaded.
        if (sound->GetResource()->IsStreaming()) UnloadIdleStream(sound->GetResource());
    }
}

// Every handler registered when the sound finished is told, unless an
// earlier handler unregistered it meanwhile (it may be gone by then). One
// registered during the call hears of the sounds after this one.
void FMODManager::Notify(const Ref<FMODSound>& sound) {
    const std::vector<IAudioCallbackHandler*> handlers = m_handlers;
    for (IAudioCallbackHandler* handler : handlers) {
        if (std::find(m_handlers.begin(), m_handlers.end(), handler) != m_handlers.end())
            handler->OnSoundFinished(WeakRef<ISound>(sound.Get()));
    }
}

// A streamed sound's data is freed after its last playback ends, and read
// again at the next one.
void FMODManager::UnloadIdleStream(const Ref<ResourceSound>& resource) {
    // Compared by resource and not by name, since definitions of different names can share one
    // resource.
    const bool used = std::any_of(m_liveSounds.begin(), m_liveSounds.end(),
                                  [&resource](const Ref<FMODSound>& sound) { return sound->GetResource() == resource; });
    if (!used) resource->Unload();
}

// The handler is not owned and has to be removed before it is destroyed. One added twice is told
// twice, and a single removal takes out both entries.
void FMODManager::AddAudioCallbackHandler(IAudioCallbackHandler* handler) { m_handlers.push_back(handler); }

void FMODManager::RemoveAudioCallbackHandler(IAudioCallbackHandler* handler) { std::erase(m_handlers, handler); }

// Does nothing until Initialize has made the fader.
void FMODManager::FadeIn(const WString& name, float duration, float startVolume, float targetVolume, bool restart,
                         bool forceStartVolume, bool loop) {
    if (m_fader) m_fader->FadeIn(*this, name, duration, startVolume, targetVolume, restart, forceStartVolume, loop);
}

void FMODManager::FadeOut(const WString& name, float duration, float startVolume, float targetVolume,
                          bool stopAtEnd, bool playWhenSilent) {
    if (m_fader) m_fader->FadeOut(*this, name, duration, startVolume, targetVolume, stopAtEnd, playWhenSilent);
}

void ISoundManager::HandleConsoleFunction(const ConsoleCall& call) {
    const WString line = RunConsoleFunction(call.parts);
    if (!line.empty()) call.console.Print(line);
}

// Empty text stands for an action with nothing to say as well as for an unknown command or too few
// arguments. Surplus arguments are ignored.
WString FMODManager::RunConsoleFunction(const std::vector<WString>& parts) {
    if (parts.empty()) return {};
    for (const SoundConsoleAction& action : kSoundConsoleActions) {
        if (parts[0] != action.command.name) continue;
        if (parts.size() < size_t(action.command.parameterCount) + 1) return {};
        return action.run(*this, parts);
    }
    return {};
}

// Both outputs are written only on success. The region holds the bytes the sound was created from
// and is handed over with it, so the caller decides how long they live.
bool FMODManager::CreateSoundFromFile(const WString& path, bool streaming, Sound* sound,
                                      Ref<MemoryRegionCounted>* data) {
    FileSystemManager* files = FileSystemManager::GetInstance();
    if (!m_system || !files) return false;
    const Ref<StreamSourceCounted> stream = files->Open(path);
    if (!stream || !stream->IsOpen()) return false;
    Ref<MemoryRegionCounted> region = stream->GetMemoryRegion();
    if (!region || region->GetSize() == 0) return false;
    const Mode mode = ModeLoopNormal | ModeOpenMemory | ModeAccurateTime | (streaming ? ModeCreateStream : 0);
    Sound created;
    if (m_system->CreateSound(region->GetBytes(), region->GetSize(), mode, &created) != Result::Ok) return false;
    *sound = created;
    *data = std::move(region);
    return true;
}

// An unknown class gives an empty group, which tests false, and callers rely on that.
ChannelGroup FMODManager::FindGroup(const WString& soundClass) const {
    const auto found = m_groups.find(soundClass);
    return found == m_groups.end() ? ChannelGroup() : found->second;
}

// The pointer leads into the map. It survives the adding of other definitions but not Release,
// which clears them, so it must not be kept across a restart.
const SoundDefinition* FMODManager::FindDefinition(const WString& name) const {
    const auto found = m_definitions.find(name);
    return found == m_definitions.end() ? nullptr : &found->second;
}

}  // namespace TarnEngine

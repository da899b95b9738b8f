/*
 * Plays a list of videos through one image source that forwards playback, update and size calls to
 * the current entry's video. m_current and m_remainingPlays say where the list stands: adding an
 * entry puts them at the start, and a finished play moves them on. Play starts the current video,
 * whose finish notice comes back to OnVideoFinished, which steps and starts the next, so the list
 * then runs itself. Entries must be added and an image attached before Play does anything.
 */
#include "engine/scene/media/MultipleVideo.h"

#include <algorithm>

#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "engine/core/lua/LuaMgr.h"
#include "engine/core/sound/ISoundManager.h"
#include "engine/scene/image/Instance_Image.h"

namespace TarnEngine {

TARN_IMPLEMENT_INSTANCE_CLASS(MultipleVideo, LuaSubclass, u"MultipleVideo", &MultipleVideo::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(MultipleVideo)

MultipleVideo::MultipleVideo() = default;

MultipleVideo::~MultipleVideo() = default;

void MultipleVideo::AddVideoEntry(const WString& colourFile, const WString& alphaFile, const WString& soundName,
                                  int32_t orderKey, int32_t playCount, float endDelay) {
    if (playCount < 1) return;
    auto entry = std::make_unique<Entry>();
    entry->colourFile = colourFile;
    entry->alphaFile = alphaFile;
    entry->soundName = soundName;
    entry->orderKey = orderKey;
    entry->playCount = playCount;
    entry->endDelay = endDelay;
    m_entries.push_back(std::move(entry));
    // The sort is stable, so entries with equal keys play in the order they were added. The list
    // then goes back to its first entry, even if it had run to its end.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const auto& a, const auto& b) { return a->orderKey < b->orderKey; });
    m_current = 0;
    m_remainingPlays = m_entries[0]->playCount;
}

bool MultipleVideo::SetImage(Instance_Image* image) {
    Instance_Image* owner = m_image.Get();
    if (owner && owner->GetImageSource() == this) {
        if (owner == image) return true;
        // Two owners would delete the playlist twice.
        WriteLogLine(kLogInstances, "video", "the playlist already plays in another image", GetCurrentFile());
        return false;
    }
    m_image = image;
    if (image) image->SetImageSource(std::unique_ptr<IImageSource>(this));
    return true;
}

bool MultipleVideo::IsUsable() const {
    // Index -1 with no plays left is the mark Advance leaves when the list has ended.
    return m_image.Get() && !m_entries.empty() && !(m_current == -1 && m_remainingPlays == 0);
}

IImageSource* MultipleVideo::CurrentVideo() {
    if (!IsUsable() || m_current < 0) return nullptr;
    Entry& entry = *m_entries[size_t(m_current)];
    // Made on first use and kept for repeats, so even a size query can create the video. If
    // creation fails, the next call tries again.
    if (!entry.video) {
        entry.video = CreateVideo(m_image, entry.colourFile, entry.alphaFile);
        if (entry.video) entry.video->AddListener(this);
    }
    return entry.video.get();
}

bool MultipleVideo::StartCurrent() {
    IImageSource* video = CurrentVideo();
    if (!video) return false;
    const Entry& entry = *m_entries[size_t(m_current)];
    // Not looped here, because each play has to finish for Advance to count it. The sound is
    // started again with every repeat.
    const bool started = video->Play(false, entry.endDelay);
    ISoundManager* sound = ISoundManager::GetInstance();
    if (!entry.soundName.empty() && sound) sound->PlaySound(entry.soundName, false, false);
    return started;
}

// With play counts 2 and 1 the plays run first, first, second; then m_loopAll goes back to the
// first with 2 plays, otherwise the end mark is set.
void MultipleVideo::Advance() {
    if (--m_remainingPlays > 0) return;
    if (size_t(m_current) + 1 < m_entries.size()) {
        ++m_current;
    } else if (m_loopAll) {
        m_current = 0;
    } else {
        m_current = -1;
        m_remainingPlays = 0;
        return;
    }
    m_remainingPlays = m_entries[size_t(m_current)]->playCount;
}

void MultipleVideo::OnVideoFinished(const WString& fileName) {
    m_listeners.Notify(fileName);
    // Checked after the listeners have run, since they may have changed the list or dropped the
    // image.
    if (!IsUsable()) return;
    Advance();
    StartCurrent();
}

// Carries on from the current entry without rewinding; a list that has ended returns false until
// AddVideoEntry resets it.
bool MultipleVideo::Play(bool loopAll, float) {
    if (!IsUsable()) return false;
    m_loopAll = loopAll;
    return StartCurrent();
}

void MultipleVideo::Stop() {
    if (IImageSource* video = CurrentVideo()) video->Stop();
}

bool MultipleVideo::IsPlaying() {
    IImageSource* video = CurrentVideo();
    return video && video->IsPlaying();
}

bool MultipleVideo::Update() {
    IImageSource* video = CurrentVideo();
    return video && video->Update();
}

int32_t MultipleVideo::GetWidth() {
    IImageSource* video = CurrentVideo();
    return video ? video->GetWidth() : -1;
}

int32_t MultipleVideo::GetHeight() {
    IImageSource* video = CurrentVideo();
    return video ? video->GetHeight() : -1;
}

void MultipleVideo::SetPaused(bool paused) {
    IImageSource::SetPaused(paused);
    if (IImageSource* video = CurrentVideo()) video->SetPaused(paused);
}

WString MultipleVideo::GetCurrentFile() const {
    if (m_current < 0 || size_t(m_current) >= m_entries.size()) return {};
    const Entry& entry = *m_entries[size_t(m_current)];
    return entry.colourFile.empty() ? entry.alphaFile : entry.colourFile;
}

namespace {

// Returns nothing to the script, so a refused image shows only in the log.
int SetImageLua(lua_State* L) {
    MultipleVideo* playlist = GetLuaObject<MultipleVideo>(L, 1).Get();
    Instance_Image* image = GetLuaObject<Instance_Image>(L, 2).Get();
    if (playlist && image) playlist->SetImage(image);
    return 0;
}

}  // namespace

void MultipleVideo::RegisterLua() {
    LuaClassInfo info(LuaClassName(), "MultipleVideo", lua::EngineState());
    info.AddParent(LuaSubclass::LuaClassName());
    info.AddMethod("AddVideoEntry", &lua::MethodThunk<&MultipleVideo::AddVideoEntry>);
    info.AddMethod("SetImage", &SetImageLua);
    info.AddMethod("Play", &lua::MethodThunk<&MultipleVideo::Play>);
    info.SetConstructor(&lua::ConstructorThunk<MultipleVideo>);
    RegisterLuaClass(info);
}

}  // namespace TarnEngine

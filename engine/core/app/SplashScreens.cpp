// The splash screens shown before the game starts: "..\\SplashScreens.xml"
// lists them; each runs its own message loop of frame steps without game time.

#include <memory>

#include "engine/core/app/EngineManager.h"
#include "engine/core/app/SplashHandler.h"
#include "engine/core/config/XmlDocumentCache.h"
#include "engine/core/config/XmlNode.h"
#include "engine/core/fs/FileSystem.h"
#include "engine/core/log/ILogger.h"
#include "engine/core/log/LogLine.h"
#include "engine/core/sound/ISoundManager.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/media/TheoraVideo.h"
#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/ui/UserInterface.h"

namespace TarnEngine {

namespace {

constexpr const char16_t* kSplashList = u"..\\SplashScreens.xml";
constexpr const char16_t* kFadingImage = u"..\\for_fading.png";
// Stands in for the picture of a video entry, so that an image instance exists whose source
// StartVideo can replace.
constexpr const char16_t* kVideoImage = u"..\\for_video.png";
constexpr const char16_t* kContainer = u"SplashScreenContainer";
// SplashHandler looks up the picture and the overlay by these same names, written out there as
// literals; a change here must be made there too.
constexpr const char16_t* kPicture = u"SplashScreen";
constexpr const char16_t* kOverlay = u"SplashScreenFading";

// The times set here hold when the attribute is absent. A default picture fades for 0.5 seconds,
// waits for 2 and fades for 0.5 again, about 180 updates in all.
struct SplashEntry {
    WString source;
    float fadeTime = 0.5f;
    float waitTime = 2.0f;
    uint32_t color = 0xFFFFFF;
    WString sound;
    bool isVideo = false;
    bool skippable = true;
};

SplashEntry ReadEntry(const XmlNode& element) {
    SplashEntry entry;
    element.GetAttribute(u"src", entry.source);
    entry.fadeTime = element.GetAttributeFloat(u"fadetime", entry.fadeTime);
    entry.waitTime = element.GetAttributeFloat(u"waittime", entry.waitTime);
    entry.color = WStringToUInt(element.GetAttribute(u"color", u"0xffffff"));
    element.GetAttribute(u"sound", entry.sound);
    // The two flags lean opposite ways: only the exact text "true" makes a video, and only the
    // exact text "false" forbids skipping, so "False" leaves the entry skippable.
    entry.isVideo = element.GetAttribute(u"isVideo", u"") == u"true";
    entry.skippable = element.GetAttribute(u"isSkipable", u"") != u"false";
    return entry;
}

// A node larger than the layout gets a negative position and is cut equally on both sides: 1000
// wide in a layout of 800 starts at -100.
void Centre(Instance_Base& node, int32_t layoutWidth, int32_t layoutHeight) {
    node.SetPosition((float(layoutWidth) - node.GetWidth(false)) * 0.5f,
                     (float(layoutHeight) - node.GetHeight(false)) * 0.5f);
}

// Starts the video in the picture and scales it to fill the layout.
void StartVideo(Instance_Image& picture, const WString& source, int32_t layoutWidth, int32_t layoutHeight) {
    picture.SetImageSource(CreateVideo(WeakRef<Instance_Image>(&picture), source, u""));
    IImageSource* video = picture.GetImageSource();
    // Without a source the picture keeps its scale, and SplashHandler then ends the showing phase
    // on its first update there.
    if (!video) return;
    // Playback must begin before the showing phase is reached, since a video that is not playing
    // counts as over.
    video->Play(false, 0.0f);
    float scaleX = 1.0f, scaleY = 1.0f;
    SplashVideoScale(layoutWidth, layoutHeight, video->GetWidth(), video->GetHeight(), scaleX, scaleY);
    picture.SetScale(scaleX, scaleY);
}

}  // namespace

// True means the quit message was taken from the queue, so the caller must not wait for another. A
// missing list, or no interface or renderer, gives false, as does a list shown to its end.
bool EngineManager::ShowSplashScreens() {
    const XmlNode* list = m_xmlCache ? m_xmlCache->GetDocument(kSplashList) : nullptr;
    if (!list || !m_userInterface || !m_renderer) return false;
    for (const auto& child : list->GetChildren()) {
        if (child->GetName() != u"Splash") continue;
        const SplashEntry entry = ReadEntry(*child);
        if (entry.source.empty()) {
            WriteLogLine(kLogUi, "splash", "a splash screen without \"src\" is skipped", kSplashList);
            continue;
        }
        // An entry whose file does not exist is passed over without a log line, before any time is
        // spent fading.
        if (!m_fileSystem || !m_fileSystem->Exists(entry.source)) continue;
        // Quitting during one splash drops the ones after it.
        if (ShowSplashScreen(entry.source, entry.fadeTime, entry.waitTime, entry.color, entry.sound, entry.isVideo,
                             entry.skippable)) {
            return true;
        }
    }
    return false;
}

// Builds one splash from two temporary image definitions and a container under the interface's
// root. All three are removed at the end, because the next splash uses the same names again.
bool EngineManager::ShowSplashScreen(const WString& source, float fadeTime, float waitTime, uint32_t color,
                                     const WString& soundName, bool isVideo, bool skippable) {
    m_renderer->SetClearColor(true, 0);
    DefinitionLibrary& library = m_userInterface->GetLibrary();
    // The definitions must be in the library before CreateInstance asks for them by name.
    library.AddImageDefinition(kPicture, isVideo ? WString(kVideoImage) : source);
    library.AddImageDefinition(kOverlay, kFadingImage);
    Instance_Movie* root = m_userInterface->GetRoot().Get();
    Instance_Movie* container = root ? root->CreateEmptyChild(kContainer).Get() : nullptr;
    bool quit = false;
    if (container) {
        int32_t layoutWidth = 0, layoutHeight = 0;
        m_userInterface->GetLayoutSize(layoutWidth, layoutHeight);
        Instance_Base* picture = container->CreateInstance(kPicture, kPicture).Get();
        Instance_Base* overlay = container->CreateInstance(kOverlay, kOverlay).Get();
        // A video fills the layout from its top-left corner instead.
        if (picture && !isVideo) Centre(*picture, layoutWidth, layoutHeight);
        if (overlay) {
            overlay->SetColor(color);
            Centre(*overlay, layoutWidth, layoutHeight);
        }
        auto* image = DynamicCast<Instance_Image>(picture);
        if (isVideo && image) StartVideo(*image, source, layoutWidth, layoutHeight);
        WeakRef<ISound> sound;
        if (!soundName.empty() && m_soundManager) sound = m_soundManager->PlaySound(soundName, false, false);

        bool done = false;
        // The handler and its flag live on this stack frame. It is registered twice: with the
        // container for the updates that move the phases, and with the interface for the clicks
        // and keys that skip.
        SplashHandler handler(&done, fadeTime, waitTime, isVideo, skippable, sound);
        container->SetEventHandler(&handler);
        m_userInterface->AddGlobalEventListener(&handler);
        quit = RunSplashLoop(done);
        // Both registrations must be undone before the handler goes out of scope, whether the
        // splash ended or the quit message came.
        container->SetEventHandler(nullptr);
        m_userInterface->RemoveGlobalEventListener(&handler);
        // The root is asked for again because messages and frames have run since it was last
        // fetched.
        if (Instance_Movie* parent = m_userInterface->GetRoot().Get()) parent->RemoveChildByName(kContainer);
    }
    library.RemoveDefinition(kPicture);
    library.RemoveDefinition(kOverlay);
    return quit;
}

// Message loop of one splash screen; true when the quit message came.
bool EngineManager::RunSplashLoop(const bool& done) {
    // The flag is set by SplashHandler during a frame step and read again on each pass. Frame
    // steps run only when no message is waiting, and while the engine is paused they update
    // nothing, so the splash stands still too.
    while (!done) {
        if (Platform::PeekMessage()) {
            Platform::WindowMessage message;
            if (!Platform::GetMessage(message)) return true;
            Platform::DispatchMessage(message);
        } else {
            StepFrame(false);
        }
    }
    return false;
}

}  // namespace TarnEngine

/*
 * Drives the sound manager through definitions, playback, classes, handlers, mixer restarts and
 * console commands, and checks it by its getters and by the captured output level. Typically a
 * test writes a wave file, declares sounds with Define, starts them and lets Run advance the mixer
 * before it reads Level. One sound at full volume reads 0.5 here, so expected levels are 0.5 times
 * each volume factor, and simultaneous sounds add up. Playing returns weak handles, which empty
 * when the sound ends unless a Ref holds it. Some tests build their own manager instead of using
 * the fixture's.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "SoundTestSupport.h"
#include "engine/core/config/ConfigTestSupport.h"
#include "engine/core/log/Logger.h"

namespace TarnEngine::Testing {
namespace {

using Platform::Audio::MixRate;

// One sound that must exist after loading, compared with the manager's getters. soundClass is the
// class written on the sound, which need not be declared.
struct Expected {
    const char16_t* name;
    const char16_t* soundClass;
    float volume;
    int32_t priority;
};

// The driver name has to be set before Initialize, and the manager is left enabled so that it
// tries to open an output. Initialize must still return true: a missing device is no start-up
// failure.
TEST_F(SoundManagerTest, WithoutAnOutputSoundIsOffWithOneLogLineSayingWhy) {
    ScopedEnvironment environment;
    environment.Set("SDL_AUDIODRIVER", "no-such-driver");
    Logger logger;
    std::vector<std::u16string> lines;
    // The view doesn't own its text, so each line is copied for the checks further down.
    logger.SetOutput([&lines](int32_t, std::u16string_view line) { lines.emplace_back(line); });

    FMODManager manager;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(manager.Initialize(4));
    const std::string printed = testing::internal::GetCapturedStderr();

    // Searching backwards from position 0 can match only at the front, so the output must begin
    // with this prefix.
    EXPECT_EQ(printed.rfind("sound: Sound is off: ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    ASSERT_EQ(lines.size(), 1u);
    const std::string line = ToUtf8(WString(lines[0]));
    EXPECT_NE(line.find("Sound is off: "), std::string::npos) << line;
    // The prefix has 14 characters, so exceeding its start by more than 16 means that at least
    // three characters of reason follow.
    EXPECT_GT(line.size(), line.find("Sound is off: ") + 16) << "a reason follows";
    EXPECT_TRUE(manager.IsEnabled()) << "the player's choice stays";
}

// Each row gives XML elements, the result of LoadDefinitions and exactly what must exist
// afterwards. Reading stops at a bad element but keeps what came before: in the row with a sound
// lacking its source, a is defined, b ends the reading with false, and c is never reached.
TEST_F(SoundManagerTest, DefinitionsReadTheirAttributesWithDefaults) {
    WriteSound("a.wav", 10);
    WriteSound("b.wav", 10);
    const struct {
        const char* what;
        std::string elements;
        bool loaded;
        std::vector<Expected> defined;
        // The classes HasClass must know. default is there in every row, even when reading fails,
        // while a class that only a sound mentions, such as Effects, is not.
        std::vector<const char16_t*> classes;
    } cases[] = {
        {"defaults", R"(<Sound name="a" source="a.wav"/>)", true, {{u"a", u"default", 1.0f, 128}}, {u"default"}},
        {"every attribute",
         R"(<ClassDef name="Music"/><Sound name="a" source="a.wav" defaultvolume="0.25" class="Music" priority="7"/>)",
         true, {{u"a", u"Music", 0.25f, 7}}, {u"default", u"Music"}},
        {"zero and negative volumes play at full volume",
         R"(<Sound name="a" source="a.wav" defaultvolume="0"/><Sound name="b" source="b.wav" defaultvolume="-2"/>)",
         true, {{u"a", u"default", 1.0f, 128}, {u"b", u"default", 1.0f, 128}}, {u"default"}},
        {"the first of two definitions counts",
         R"(<Sound name="a" source="a.wav" priority="1"/><Sound name="a" source="b.wav" priority="2"/>)", true,
         {{u"a", u"default", 1.0f, 1}}, {u"default"}},
        {"a class that no ClassDef declares", R"(<Sound name="a" source="a.wav" class="Effects"/>)", true,
         {{u"a", u"Effects", 1.0f, 128}}, {u"default"}},
        {"classes are read before sounds wherever they stand",
         R"(<Sound name="a" source="a.wav" class="VoiceOvers"/><ClassDef name="VoiceOvers"/>)", true,
         {{u"a", u"VoiceOvers", 1.0f, 128}}, {u"default", u"VoiceOvers"}},
        {"a class without a name stops the reading", R"(<ClassDef/><Sound name="a" source="a.wav"/>)", false, {},
         {u"default"}},
        {"a sound without a source stops the reading at it",
         R"(<Sound name="a" source="a.wav"/><Sound name="b"/><Sound name="c" source="b.wav"/>)", false,
         {{u"a", u"default", 1.0f, 128}}, {u"default"}},
        {"a sound without a name stops the reading at it", R"(<Sound source="a.wav"/><Sound name="b" source="b.wav"/>)",
         false, {}, {u"default"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager for each row keeps the definitions of earlier rows out.
        FMODManager manager;
        manager.SetEnabled(false);
        ASSERT_TRUE(manager.Initialize(4));
        WriteDefinitions(c.elements);
        // The document may still be cached from the row before; unloading it makes LoadDefinitions
        // read the file just written.
        documents.Unload(u"Audio\\Audio.xml");

        EXPECT_EQ(manager.LoadDefinitions(), c.loaded);

        for (const Expected& e : c.defined) {
            EXPECT_TRUE(manager.IsDefined(e.name));
            EXPECT_EQ(manager.GetSoundClass(e.name), e.soundClass);
            EXPECT_FLOAT_EQ(manager.GetSoundVolume(e.name), e.volume);
            EXPECT_EQ(manager.GetSoundPriority(e.name), e.priority);
        }
        // Asks for every sound name the rows use, so one that was defined although its row doesn't
        // list it is noticed too.
        for (const char16_t* name : {u"a", u"b", u"c"}) {
            const bool expected = std::any_of(c.defined.begin(), c.defined.end(),
                                              [name](const Expected& e) { return WString(e.name) == name; });
            EXPECT_EQ(manager.IsDefined(name), expected) << ToUtf8(name);
        }
        for (const char16_t* soundClass : {u"default", u"Music", u"Effects", u"VoiceOvers"}) {
            const bool expected = std::any_of(c.classes.begin(), c.classes.end(),
                                              [soundClass](const char16_t* e) { return WString(e) == soundClass; });
            EXPECT_EQ(manager.HasClass(soundClass), expected) << ToUtf8(soundClass);
        }
    }
}

// The volume of an unknown name equals that of a sound without defaultvolume, so it can't tell
// whether a name is defined. The priority differs: -1 here against the default of 128.
TEST_F(SoundManagerTest, UndefinedNamesGiveTheDefaultAnswers) {
    EXPECT_EQ(sounds.GetSoundClass(u"nothing"), u"");
    EXPECT_FLOAT_EQ(sounds.GetSoundVolume(u"nothing"), 1.0f);
    EXPECT_EQ(sounds.GetSoundPriority(u"nothing"), -1);
    EXPECT_FALSE(sounds.PlaySound(u"nothing", false, false));
}

// A missing or unreadable file must not take the sound away: what was defined
// and files played by path go on playing.
TEST_F(SoundManagerTest, UnreadableDefinitionsKeepTheMixerAndWhatWasDefined) {
    WriteSound("a.wav", MixRate);
    WriteSound("splash.wav", MixRate);
    ASSERT_TRUE(Define(R"(<Sound name="a" source="a.wav"/>)"));
    const struct {
        const char* what;
        const char* text;  // null: no file
    } cases[] = {
        {"missing", nullptr},
        {"not XML", "<Audio><Sound name="},
        {"empty", ""},
    };
    // Every row starts with nothing cached and no file on disk. Removing a file that is already
    // gone is no error, so the order of the rows doesn't matter.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        documents.Unload(u"Audio\\Audio.xml");
        std::filesystem::remove(scratch.Path() / "Audio/Audio.xml");
        if (c.text) scratch.Write("Audio/Audio.xml", std::string(c.text));

        EXPECT_FALSE(sounds.LoadDefinitions());

        ASSERT_NE(sounds.GetSystem(), nullptr);
        // Playing a shows that the earlier definition survived the failed load; splash.wav needs
        // no definition at all.
        EXPECT_TRUE(sounds.PlaySound(u"a", false, false));
        EXPECT_TRUE(sounds.PlayFile(u"splash.wav", false));
        sounds.StopAll();
    }
}

TEST_F(SoundManagerTest, SoundPlaysAtItsDefaultVolumeAndEndsUnlessLooped) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<Sound name="once" source="a.wav" defaultvolume="0.5"/><Sound name="loop" source="a.wav"/>)"));

    const WeakRef<ISound> once = sounds.PlaySound(u"once", false, false);
    ASSERT_TRUE(once);
    // Half a tick in, the sound still plays at 0.5 times its default volume 0.5, which is 0.25.
    // The next Run brings the total to 1.5 ticks, past the end of the one-tick file, and the
    // handle empties.
    Run(kTick / 2);
    EXPECT_FLOAT_EQ(Level(), 0.25f);
    Run(kTick);
    EXPECT_FALSE(once);

    const WeakRef<ISound> loop = sounds.PlaySound(u"loop", true, false);
    // Five times the length of the file, so the sound must have started over. A loop count of -1
    // stands for endless repetition.
    Run(kTick * 5);
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_EQ(loop->GetLoopCount(), -1);
    EXPECT_FLOAT_EQ(Level(), 0.5f);
}

// A paused sound still counts as playing, keeps its handle and is found by name, so code waiting
// for the end of a sound isn't misled by a pause.
TEST_F(SoundManagerTest, PausedSoundIsSilentAndNotFinished) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<Sound name="a" source="a.wav"/>)"));
    const WeakRef<ISound> sound = sounds.PlaySound(u"a", true, false);
    ASSERT_TRUE(sound);

    sounds.SetAllPaused(true);
    Run(kTick * 3);

    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->IsPaused());
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FALSE(sound->IsFinished());
    EXPECT_EQ(Level(), 0.0f);
    EXPECT_EQ(sounds.FindSound(u"a"), sound);

    sounds.SetAllPaused(false);
    Run(kTick / 2);
    EXPECT_FLOAT_EQ(Level(), 0.5f);
}

// With true as its last argument, PlaySound gives an empty handle while that sound is playing. The
// channel count of 1 shows that the refused call really started nothing.
TEST_F(SoundManagerTest, UniquePlaybackRefusesWhileTheSoundPlaysAndStartsAfterIt) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<Sound name="a" source="a.wav"/>)"));
    ASSERT_TRUE(sounds.PlaySound(u"a", false, true));

    EXPECT_FALSE(sounds.PlaySound(u"a", false, true));
    EXPECT_TRUE(sounds.GetSystem());
    int playing = 0;
    sounds.GetSystem()->GetChannelsPlaying(&playing);
    EXPECT_EQ(playing, 1);

    Run(kTick * 2);
    EXPECT_FALSE(sounds.FindSound(u"a"));
    EXPECT_TRUE(sounds.PlaySound(u"a", false, true));
}

// Define succeeds for both sounds although one file is missing and the other is unusable. The
// failure shows only when they are played, as an empty handle.
TEST_F(SoundManagerTest, SoundsThatCannotLoadGiveEmptyHandles) {
    scratch.Write("broken.wav", "RIFF, but nothing more");
    ASSERT_TRUE(Define(R"(<Sound name="missing" source="missing.wav"/><Sound name="broken" source="broken.wav"/>)"));

    EXPECT_FALSE(sounds.PlaySound(u"missing", false, false));
    EXPECT_FALSE(sounds.PlaySound(u"broken", false, false));
    EXPECT_FALSE(sounds.PlayFile(u"nowhere.wav", false));
}

// Playing by path leaves a definition behind, named by the path just as it was passed, with
// default class and priority. The file is written with a forward slash and played with a
// backslash, so both separators must lead to it.
TEST_F(SoundManagerTest, PlayFileDefinesTheFileUnderItsPath) {
    WriteSound("splash/logo.wav", kTick);

    const WeakRef<ISound> sound = sounds.PlayFile(u"splash\\logo.wav", false);

    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetName(), u"splash\\logo.wav");
    EXPECT_EQ(sounds.GetSoundClass(u"splash\\logo.wav"), u"default");
    EXPECT_EQ(sounds.GetSoundPriority(u"splash\\logo.wav"), 128);
}

TEST_F(SoundManagerTest, ClassOperationsTakeAClassNameAndIgnoreClassesWithoutGroup) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<ClassDef name="Music"/><ClassDef name="Effects"/>
        <Sound name="song" source="a.wav" class="Music"/><Sound name="hit" source="a.wav" class="Effects"/>
        <Sound name="loose" source="a.wav" class="Undeclared"/>)"));
    const WeakRef<ISound> song = sounds.PlaySound(u"song", true, false);
    const WeakRef<ISound> hit = sounds.PlaySound(u"hit", true, false);
    const WeakRef<ISound> loose = sounds.PlaySound(u"loose", true, false);

    std::vector<WeakRef<ISound>> found;
    // song is the name of a sound, not of a class, and Undeclared has no group although loose is
    // playing in it, so neither search finds anything.
    sounds.FindSounds(u"song", found);
    sounds.FindSounds(u"Undeclared", found);
    EXPECT_TRUE(found.empty());
    sounds.FindSounds(u"Music", found);
    EXPECT_EQ(found, std::vector<WeakRef<ISound>>{song});

    sounds.SetClassPaused(u"Music", true);
    EXPECT_TRUE(song->IsPaused());
    EXPECT_FALSE(hit->IsPaused());
    sounds.SetClassPaused(u"Undeclared", true);
    EXPECT_FALSE(loose->IsPaused());

    // No Run stands between the stop and the checks: the handle of hit must be empty as soon as
    // StopClass returns.
    sounds.StopClass(u"Effects");
    sounds.StopClass(u"Undeclared");
    EXPECT_FALSE(hit);
    EXPECT_TRUE(song);
    EXPECT_TRUE(loose);
}

TEST_F(SoundManagerTest, GroupVolumeScalesItsClassOnly) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<ClassDef name="Music"/><Sound name="song" source="a.wav" class="Music"/>
        <Sound name="loose" source="a.wav" class="Undeclared"/>)"));

    sounds.SetGroupVolume(u"Music", 0.5f);
    // Without a group there is nothing to set: the volume reads 1.0 afterwards, and loose plays
    // unscaled at 0.5 further down.
    sounds.SetGroupVolume(u"Undeclared", 0.5f);

    EXPECT_FLOAT_EQ(sounds.GetGroupVolume(u"Music"), 0.5f);
    EXPECT_FLOAT_EQ(sounds.GetGroupVolume(u"Undeclared"), 1.0f);
    EXPECT_FLOAT_EQ(sounds.GetGroupVolume(u"default"), 1.0f);
    // The group volume was set before this sound started and must apply to it all the same: 0.5
    // times 0.5 gives 0.25.
    const WeakRef<ISound> song = sounds.PlaySound(u"song", true, false);
    Run(kTick / 2);
    EXPECT_FLOAT_EQ(Level(), 0.25f);
    // Both sounds would add up in Level, so song has to end before loose is measured.
    song->Stop();
    sounds.PlaySound(u"loose", true, false);
    Run(kTick / 2);
    EXPECT_FLOAT_EQ(Level(), 0.5f);
}

// Muted sounds run on silently instead of stopping. After unmuting, the level is 0.5 plus 0.5, so
// 1.0 proves that both came back, the one started before muting and the one started during it.
TEST_F(SoundManagerTest, MutingSilencesLiveSoundsAndThoseStartedWhileMuted) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<Sound name="a" source="a.wav"/><Sound name="b" source="a.wav"/>)"));
    const WeakRef<ISound> before = sounds.PlaySound(u"a", true, false);

    sounds.SetMuted(true);
    const WeakRef<ISound> during = sounds.PlaySound(u"b", true, false);
    Run(kTick / 2);

    EXPECT_TRUE(sounds.IsMuted());
    EXPECT_EQ(Level(), 0.0f);
    EXPECT_TRUE(before->IsPlaying());
    EXPECT_TRUE(during->IsPlaying());

    sounds.SetMuted(false);
    Run(kTick / 2);
    EXPECT_FLOAT_EQ(Level(), 1.0f);
}

TEST_F(SoundManagerTest, HandlersHearOfFinishedSoundsInStartingOrderWhileTheHandleStillReads) {
    WriteSound("short.wav", kTick);
    WriteSound("long.wav", kTick * 3);
    ASSERT_TRUE(Define(R"(<Sound name="first" source="short.wav"/><Sound name="second" source="short.wav"/>
        <Sound name="long" source="long.wav"/>)"));
    RecordingSoundHandler handler;
    RecordingSoundHandler twice;
    sounds.AddAudioCallbackHandler(&handler);
    // Registered two times on purpose: it is then called two times for each sound.
    sounds.AddAudioCallbackHandler(&twice);
    sounds.AddAudioCallbackHandler(&twice);
    const WeakRef<ISound> first = sounds.PlaySound(u"first", false, false);
    sounds.PlaySound(u"long", false, false);
    sounds.PlaySound(u"second", false, false);

    // Two ticks end first and second, which last one tick each, but not long, which lasts three
    // although it started between them.
    Run(kTick * 2);

    EXPECT_EQ(handler.finished, (std::vector<WString>{u"first", u"second"}));
    // The handle must still be readable inside the callback and empty only after it, as the check
    // on first below shows.
    EXPECT_EQ(handler.handleAlive, (std::vector<bool>{true, true}));
    // Both registrations hear of first before either hears of second, so the calls go sound by
    // sound, not handler by handler.
    EXPECT_EQ(twice.finished, (std::vector<WString>{u"first", u"first", u"second", u"second"}));
    EXPECT_FALSE(first);

    // One removal drops both registrations: long ends within the next two ticks, and twice stays
    // at its four entries.
    sounds.RemoveAudioCallbackHandler(&twice);
    Run(kTick * 2);
    EXPECT_EQ(handler.finished, (std::vector<WString>{u"first", u"second", u"long"}));
    EXPECT_EQ(twice.finished.size(), 4u);
}

TEST_F(SoundManagerTest, HandlerListChangesDuringACallTakeEffectAtOnce) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<Sound name="one" source="a.wav"/><Sound name="two" source="a.wav"/>)"));
    RecordingSoundHandler removesItself;
    RecordingSoundHandler next;
    RecordingSoundHandler removedByEarlier;
    RecordingSoundHandler addedLate;
    // Changes the handler list while the manager is going through it for one. next must still be
    // called although the entry before it is gone, removedByEarlier must no longer be called, and
    // addedLate must not hear of one, only of two.
    removesItself.onFinished = [&] {
        sounds.RemoveAudioCallbackHandler(&removesItself);
        sounds.RemoveAudioCallbackHandler(&removedByEarlier);
        sounds.AddAudioCallbackHandler(&addedLate);
    };
    sounds.AddAudioCallbackHandler(&removesItself);
    sounds.AddAudioCallbackHandler(&next);
    sounds.AddAudioCallbackHandler(&removedByEarlier);
    sounds.PlaySound(u"one", false, false);
    sounds.PlaySound(u"two", false, false);

    Run(kTick * 2);

    EXPECT_EQ(removesItself.finished, std::vector<WString>{u"one"});
    EXPECT_EQ(next.finished, (std::vector<WString>{u"one", u"two"}));
    EXPECT_TRUE(removedByEarlier.finished.empty());
    EXPECT_EQ(addedLate.finished, std::vector<WString>{u"two"});
}

// Handlers are told before StopClass or StopAll returns, without a Run. StopAll adds only hit,
// because song has already been reported and mustn't be reported again.
TEST_F(SoundManagerTest, StoppingTellsTheHandlersAtOnce) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<ClassDef name="Music"/><Sound name="song" source="a.wav" class="Music"/>
        <Sound name="hit" source="a.wav"/>)"));
    RecordingSoundHandler handler;
    sounds.AddAudioCallbackHandler(&handler);
    sounds.PlaySound(u"song", true, false);
    sounds.PlaySound(u"hit", true, false);

    sounds.StopClass(u"Music");
    EXPECT_EQ(handler.finished, std::vector<WString>{u"song"});
    sounds.StopAll();
    EXPECT_EQ(handler.finished, (std::vector<WString>{u"song", u"hit"}));
}

TEST_F(SoundManagerTest, FinishedSoundsAnswerHarmlessly) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<Sound name="a" source="a.wav" defaultvolume="0.5"/>)"));
    // Holding a Ref keeps the sound object alive after playback ends, so its methods can still be
    // called; a weak handle alone would be empty by then.
    Ref<ISound> kept(sounds.PlaySound(u"a", false, false).Get());
    const WeakRef<ISound> weak(kept.Get());
    Run(kTick * 2);
    ASSERT_TRUE(weak);

    EXPECT_TRUE(kept->IsFinished());
    EXPECT_FALSE(kept->IsPlaying());
    EXPECT_FALSE(kept->IsPaused());
    // The answers for a finished sound differ from getter to getter, such as -1 for the position
    // and -2 for the volume, so IsFinished is the one to ask.
    EXPECT_FLOAT_EQ(kept->GetPosition(), -1.0f);
    EXPECT_FLOAT_EQ(kept->GetPan(), -1.0f);
    EXPECT_FLOAT_EQ(kept->GetVolume(), -2.0f);
    EXPECT_FLOAT_EQ(kept->GetFrequency(), 0.0f);
    EXPECT_EQ(kept->GetLoopCount(), 0);
    // Setters that return a result report failure. Those without one, further down, must do
    // nothing.
    EXPECT_FALSE(kept->SetPosition(0.0f));
    EXPECT_FALSE(kept->SetLoopCount(2));
    EXPECT_FALSE(kept->SetLoopPoints(0.0f, 0.001f));
    kept->SetPaused(false);
    kept->SetVolume(1.0f);
    kept->Stop();
    EXPECT_EQ(kept->GetName(), u"a");

    // This was the last holder: the manager has let go of the finished sound, so the object dies
    // here.
    kept = nullptr;
    EXPECT_FALSE(weak);
}

// The block destroys the manager while its looping sound is still held. From then on the sound has
// to count as finished and answer from its own data, without reaching back to the manager.
TEST_F(SoundManagerTest, SoundHeldPastItsManagerStaysHarmless) {
    WriteSound("a.wav", kTick);
    Ref<ISound> kept;
    {
        FMODManager manager;
        manager.SetEnabled(false);
        ASSERT_TRUE(manager.Initialize(2));
        kept = manager.PlayFile(u"a.wav", true).Get();
        ASSERT_TRUE(kept);
    }
    EXPECT_TRUE(kept->IsFinished());
    kept->SetVolume(0.5f);
    EXPECT_EQ(kept->GetClass(), u"default");
}

TEST_F(SoundManagerTest, VolumeIsRelativeToTheDefaultVolume) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<Sound name="a" source="a.wav" defaultvolume="0.8"/>)"));
    const WeakRef<ISound> sound = sounds.PlaySound(u"a", true, false);

    sound->SetVolume(0.5f);
    Run(kTick / 2);

    // GetVolume returns the value that was set, without the default volume. The output has both
    // factors: 0.8 times 0.5 is 0.4, and 0.5 times 0.4 gives a level of 0.2.
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.5f);
    EXPECT_FLOAT_EQ(Level(), 0.5f * 0.4f);
}

// Switching the output must not cost the game its sounds, class volumes or
// the handlers that follow its voice-overs.
TEST_F(SoundManagerTest, SwitchingEnabledKeepsDefinitionsVolumesAndHandlers) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<ClassDef name="Music"/><Sound name="song" source="a.wav" class="Music"/>)"));
    sounds.SetGroupVolume(u"Music", 0.25f);
    RecordingSoundHandler handler;
    sounds.AddAudioCallbackHandler(&handler);
    const WeakRef<ISound> before = sounds.PlaySound(u"song", true, false);

    // Changing the setting restarts the mixer, which ends the looping sound: its handle empties
    // and the handler is told.
    sounds.SetEnabled(true);
    EXPECT_TRUE(sounds.IsEnabled());
    EXPECT_FALSE(before);
    EXPECT_EQ(handler.finished, std::vector<WString>{u"song"});
    sounds.SetEnabled(false);

    ASSERT_NE(sounds.GetSystem(), nullptr);
    // The capture was attached to the earlier mixer, so it has to be attached again before Level
    // can follow the new one.
    sounds.GetSystem()->SetNoSoundCapture(&output);
    EXPECT_TRUE(sounds.IsDefined(u"song"));
    EXPECT_FLOAT_EQ(sounds.GetGroupVolume(u"Music"), 0.25f);
    const WeakRef<ISound> after = sounds.PlaySound(u"song", false, false);
    ASSERT_TRUE(after);
    Run(kTick / 2);
    // The group volume survived both switches: 0.5 times 0.25 gives 0.125.
    EXPECT_FLOAT_EQ(Level(), 0.125f);
    Run(kTick);
    // The second entry shows that the handler is still registered after two restarts.
    EXPECT_EQ(handler.finished, (std::vector<WString>{u"song", u"song"}));
}

// The resource cache shares a resource with whoever still holds it, so one
// loaded from the old mixer must load again from the new one.
TEST_F(SoundManagerTest, SoundHeldThroughAMixerRestartLetsItsResourceLoadAgain) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<Sound name="a" source="a.wav"/>)"));
    const Ref<ISound> kept(sounds.PlaySound(u"a", true, false).Get());
    ASSERT_TRUE(kept);

    sounds.SetEnabled(true);
    sounds.SetEnabled(false);
    ASSERT_NE(sounds.GetSystem(), nullptr);
    sounds.GetSystem()->SetNoSoundCapture(&output);

    EXPECT_TRUE(sounds.PlaySound(u"a", true, false));
    Run(kTick / 2);
    // The held sound was looping too, but it belongs to the old mixer and adds nothing; otherwise
    // the level would be 1.0.
    EXPECT_FLOAT_EQ(Level(), 0.5f);
}

// Zero, a negative count and one more than the maximum must not make Initialize fail. The number
// of channels that results isn't checked.
TEST_F(SoundManagerTest, ChannelCountOutsideTheMixersRangeStillStartsIt) {
    for (int32_t count : {0, -1, Platform::Audio::MaxChannels + 1}) {
        FMODManager manager;
        manager.SetEnabled(false);
        EXPECT_TRUE(manager.Initialize(count)) << count;
    }
}

TEST_F(SoundManagerTest, ConsoleCommandsRunAndPrint) {
    WriteSound("a.wav", kTick);
    ASSERT_TRUE(Define(R"(<ClassDef name="Music"/><Sound name="a" source="a.wav"/>)"));
    // The rows build on each other: the second prints the 0.500000 that the first one set. Empty
    // text doesn't prove success, since a missing parameter and an unknown command print nothing
    // either, so the checks after the loop look at the effects.
    const struct {
        std::vector<WString> parts;
        const char16_t* printed;
    } cases[] = {
        {{u"audio.SetGroupVolume", u"Music", u"0.5"}, u""},
        {{u"audio.getclassvolume", u"Music"}, u"Sound group Music has volume 0.500000."},
        {{u"audio.SetGroupVolume", u"Voice", u"0.5"}, u"Sound group Voice doesn't exist."},
        {{u"audio.getclassvolume", u"Voice"}, u"Sound group Voice doesn't exist."},
        {{u"audio.playsound", u"a"}, u""},
        {{u"audio.playsound", u"b"}, u"Sound b doesn't exist."},
        {{u"audio.setoutputlogenabled", u"0x10"}, u""},
        {{u"audio.getclassvolume"}, u""},
        {{u"audio.unknown", u"x"}, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.parts[0]));
        EXPECT_EQ(sounds.RunConsoleFunction(c.parts), c.printed);
    }
    EXPECT_FLOAT_EQ(sounds.GetGroupVolume(u"Music"), 0.5f);
    EXPECT_TRUE(sounds.FindSound(u"a"));
    EXPECT_TRUE(sounds.IsOutputLogEnabled());

    // 010 has to count as true, as 0x10 did for the output log, and 0 as false. The definition of
    // a must outlive the restarts this causes.
    sounds.RunConsoleFunction({u"audio.setenabled", u"010"});
    EXPECT_TRUE(sounds.IsEnabled());
    sounds.RunConsoleFunction({u"audio.setenabled", u"0"});
    EXPECT_FALSE(sounds.IsEnabled());
    EXPECT_TRUE(sounds.IsDefined(u"a"));
}

TEST_F(SoundManagerTest, ConsoleCommandsAreListedWithTheirParameterCounts) {
    std::vector<std::pair<WString, int32_t>> listed;
    for (const ConsoleCommand& command : ISoundManager::ConsoleCommands())
        listed.emplace_back(command.name, command.parameterCount);
    // Comparing whole vectors makes the order and the exact spelling of the names count, not just
    // their presence.
    EXPECT_EQ(listed, (std::vector<std::pair<WString, int32_t>>{{u"audio.SetGroupVolume", 2},
                                                                {u"audio.getclassvolume", 1},
                                                                {u"audio.playsound", 1},
                                                                {u"audio.setenabled", 1},
                                                                {u"audio.setoutputlogenabled", 1}}));
}

// Initialize is never called, so there is no fader, and both fades have to return without using
// one.
TEST_F(SoundManagerTest, FadingWithoutAMixerDoesNothing) {
    FMODManager manager;
    EXPECT_EQ(manager.GetFader(), nullptr);
    manager.FadeIn(u"a", -1, -1, -1, false, false, false);
    manager.FadeOut(u"a", -1, -1, -1, true, true);
    EXPECT_FALSE(manager.FindSound(u"a"));
}

TEST_F(SoundManagerTest, DemoDefinitionsLoadAndEverySoundPlays) {
    files.AddSource(new FSLooseFiles(FromUtf8(QUARNEL_SOURCE_DIR "/demo/"), u"Demo"));

    ASSERT_TRUE(sounds.LoadDefinitions());

    for (const char16_t* soundClass : {u"Music", u"Effects", u"VoiceOvers"}) EXPECT_TRUE(sounds.HasClass(soundClass));
    std::vector<XmlNode*> defined;
    // Takes the names from the XML itself, not from the manager, so a sound that loading left out
    // would fail to play and be noticed.
    documents.GetDocument(u"Audio\\Audio.xml")->FindNodes(u"Sound", defined);
    // Without any Sound node the loop below would check nothing and the test would pass.
    EXPECT_FALSE(defined.empty());
    for (const XmlNode* sound : defined) {
        const WString name = sound->GetAttribute(u"name", WString());
        EXPECT_TRUE(sounds.PlaySound(name, false, false)) << ToUtf8(name);
    }
}

}  // namespace
}  // namespace TarnEngine::Testing

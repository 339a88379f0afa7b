// The audio system: the one instance, start-up and shutdown, providers,
// units per meter, speaker and room types, and its record in scene files.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"

namespace {

using platform::audio::RecordingBackend;

// Follows the one audio system from start-up to shutdown and checks its answers against the calls
// a recording layer received. Start-up lists the providers but makes none current; picking and
// opening one is a separate step that speaker types and positional sounds depend on. Update then
// passes the listener and the sources to the layer, and Shutdown releases everything again.
// Because the instance is shared, records in scene files change it in place. The helper sets which
// providers the layer offers, so tests can tell several apart by name.
RecordingBackend::Config Providers(std::vector<std::string> names)
{
    RecordingBackend::Config config;
    config.providers = std::move(names);
    return config;
}

class AudioSystem : public AudioTest {};

class AudioSystemABC : public AudioTest {
protected:
    // The configuration goes to the base constructor, so the three providers are in place before a
    // test calls Startup.
    AudioSystemABC() : AudioTest(Providers({"A", "B", "C"})) {}
};

TEST_F(AudioSystem, OneInstanceWhateverTheStartups)
{
    NiAudioSystem* first = NiAudioSystem::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(NiObject::IsExactKind(&NiMilesAudioSystem::ms_RTTI, first));
    // Running the module's start-up a second time must keep the existing instance, as pointers to
    // it are already held elsewhere.
    NiAudioModuleStartup();
    EXPECT_EQ(NiAudioSystem::GetInstance(), first);
    ASSERT_NE(first->GetListener(), nullptr);
    EXPECT_TRUE(NiObject::IsExactKind(&NiMilesListener::ms_RTTI, first->GetListener()));
}

TEST_F(AudioSystem, GuardRegistersTheModuleOnce)
{
    // The module is already in the table when this count is taken, so neither the explicit call
    // nor another guard object may add to it.
    const uint32_t modules = NiModuleTable::Get().GetCount();
    NiAudioModuleGuard::Acquire();
    NiAudioModuleGuard another;
    EXPECT_EQ(NiModuleTable::Get().GetCount(), modules);
}

TEST_F(AudioSystem, ModuleRegistersTheSixNames)
{
    for (const char* name : {"NiAudioListener", "NiMilesListener", "NiAudioSource", "NiAudioSystem",
                             "NiMilesAudioSystem", "NiMilesSource"})
        EXPECT_TRUE(NiStream::HasCreateFunction(name)) << name;
    // The name is registered, but creating this base class gives null. The system and listener
    // names answer with the existing instances instead of new objects.
    EXPECT_EQ(NiStream::CreateObjectByClassName("NiAudioSource"), nullptr);
    EXPECT_EQ(NiStream::CreateObjectByClassName("NiMilesAudioSystem"), NiAudioSystem::GetInstance());
    EXPECT_EQ(NiStream::CreateObjectByClassName("NiMilesListener"), System()->GetListener());
    // This one is a newly created object, so a smart pointer holds it and frees it at the end.
    NiPointer<NiObject> source = NiStream::CreateObjectByClassName("NiMilesSource");
    ASSERT_TRUE(NiObject::IsExactKind(&NiMilesSource::ms_RTTI, source));
    EXPECT_EQ(static_cast<NiMilesSource*>(source.Get())->GetType(), NiMilesSource::TYPE_POSITIONAL);
}

TEST_F(AudioSystemABC, ProvidersComeInReverseAndAreLeftClosed)
{
    ASSERT_TRUE(System()->Startup("redist"));
    EXPECT_NE(System()->GetDriver(), nullptr);
    std::vector<std::string> names;
    NiTListPosition position;
    // The position is the iteration's state: the first call sets it and each further call advances
    // it until null ends the list.
    for (MilesProvider* p = System()->GetFirstProvider(position); p; p = System()->GetNextProvider(position)) {
        names.push_back(p->GetName());
        EXPECT_FALSE(p->IsOpen());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"C", "B", "A"}));
    // One close per provider: start-up leaves none of the three open, so a provider has to be
    // opened before use.
    EXPECT_EQ(Calls("AIL_close_3D_provider").size(), 3u);
    EXPECT_EQ(System()->GetCurrentProvider(), nullptr);
    // Without a current provider: no speaker or room types.
    EXPECT_FALSE(System()->SetSpeakerType(2));
    EXPECT_FALSE(System()->ChooseSpeakerType());
    EXPECT_EQ(System()->GetSpeakerType(), 0);
    EXPECT_FALSE(System()->SetRoomType(1));
    EXPECT_EQ(System()->GetRoomType(), 0);
}

TEST_F(AudioSystem, FailedStartupLeavesNoProviders)
{
    // Makes the layer refuse to start. The system must then report failure with an error text and
    // keep neither a driver nor a provider list.
    audio.backend.Settings().failStart = true;
    EXPECT_FALSE(System()->Startup("redist"));
    EXPECT_EQ(System()->GetDriver(), nullptr);
    NiTListPosition position;
    EXPECT_EQ(System()->GetFirstProvider(position), nullptr);
    EXPECT_NE(std::string(System()->GetLastErrorText()), "");
}

TEST_F(AudioSystemABC, UnitsPerMeterReachOpenProvidersOnly)
{
    ASSERT_TRUE(System()->Startup("redist"));
    NiTListPosition position;
    // The list runs in reverse, so the first two are C and B. A stays closed and must receive no
    // call.
    MilesProvider* c = System()->GetFirstProvider(position);
    MilesProvider* b = System()->GetNextProvider(position);
    ASSERT_TRUE(c->Open());
    ASSERT_TRUE(b->Open());
    audio.backend.ClearCalls();
    // Zero would lead to a division by zero, and NaN fails every comparison, so a plain test for
    // values <= 0 would let it through. A refused value leaves the old one in place.
    for (float bad : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_FALSE(System()->SetUnitsPerMeter(bad)) << bad;
        EXPECT_EQ(System()->GetUnitsPerMeter(), 1.0f);
    }
    EXPECT_TRUE(Calls("AIL_set_3D_distance_factor").empty());
    EXPECT_TRUE(System()->SetUnitsPerMeter(2.0f));
    EXPECT_EQ(System()->GetUnitsPerMeter(), 2.0f);
    auto calls = Calls("AIL_set_3D_distance_factor");
    // Two providers are open, hence two calls. The layer wants meters per unit, the reciprocal: 1
    // / 2 = 0.5.
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls)
        EXPECT_EQ(call.args[1], 0.5);
    EXPECT_EQ(AIL_3D_distance_factor(c->GetHandle()), 0.5f);
    EXPECT_EQ(AIL_3D_distance_factor(b->GetHandle()), 0.5f);
}

TEST_F(AudioSystemABC, RoomTypeQueryLeavesProvidersAsFound)
{
    ASSERT_TRUE(System()->Startup("redist"));
    NiTListPosition position;
    MilesProvider* c = System()->GetFirstProvider(position);
    MilesProvider* b = System()->GetNextProvider(position);
    ASSERT_TRUE(c->Open());
    // Kept to show that asking a closed provider about room types leaves both its state and its
    // handle as they were.
    const HPROVIDER closedHandle = b->GetHandle();
    EXPECT_FALSE(System()->SupportsRoomTypes(c));
    EXPECT_TRUE(c->IsOpen());
    EXPECT_FALSE(System()->SupportsRoomTypes(b));
    EXPECT_FALSE(b->IsOpen());
    EXPECT_EQ(b->GetHandle(), closedHandle);
    EXPECT_FALSE(System()->SupportsRoomTypes(nullptr));
    // The closed one can still be made current and opened.
    System()->SetCurrentProvider(b);
    // Opening the listener on a provider opens the provider as well.
    EXPECT_NE(Listener()->Open(b), nullptr);
    EXPECT_TRUE(b->IsOpen());
    EXPECT_FALSE(System()->SetRoomType(3));
    EXPECT_EQ(System()->GetRoomType(), AIL_NO_ROOM_TYPE);
    EXPECT_TRUE(System()->ChooseSpeakerType());
    EXPECT_EQ(System()->GetSpeakerType(), 5);
    EXPECT_TRUE(System()->SetSpeakerType(2));
    EXPECT_EQ(System()->GetSpeakerType(), 2);
}

TEST_F(AudioSystem, RefusedProviderOpensNothing)
{
    // The layer refuses the provider when it is opened, so picking fails and the listener must not
    // be left with a handle.
    audio.backend.Settings().refusedProviders = {"DirectSound3D Hardware Support"};
    EXPECT_FALSE(StartAndPick());
    EXPECT_EQ(Listener()->GetHandle(), nullptr);
}

TEST_F(AudioSystem, UpdateWithoutTheFlagTouchesNothing)
{
    folder.Tone("boom.wav", 2.0);
    ASSERT_TRUE(StartAndPick());
    NiPointer<NiMilesSource> source = Source("boom.wav");
    ASSERT_TRUE(source->Load());
    source->SetGain(1.0f);
    ASSERT_TRUE(source->Play());
    // Fades from 1 to 0 between 0 and 1 seconds, which gives the update something visible to do.
    source->FadeToGain(0.0f, 0.0f, 1.0f);
    audio.backend.ClearCalls();
    System()->Update(0.5f, false);
    EXPECT_TRUE(audio.backend.Calls().empty());
    float start, target, time, duration;
    source->GetFade(start, target, time, duration);
    // The start time is still 0, so the fade is pending and was not advanced.
    EXPECT_EQ(time, 0.0f);

    System()->Update(0.5f, true);
    EXPECT_EQ(Calls("AIL_set_3D_position").size(), 2u);  // the listener, then the source
    // Halfway through the fade: 1 + (0 - 1) * 0.5 = 0.5.
    EXPECT_FLOAT_EQ(source->GetGain(), 0.5f);
}

TEST_F(AudioSystem, ShutdownUnloadsAndRunsTwice)
{
    folder.Tone("boom.wav", 0.5);
    ASSERT_TRUE(StartAndPick());
    const size_t live = platform::audio::Ledger().liveBlocks;
    // The test's own reference keeps the source alive after the system has let go of it, so its
    // state can be checked.
    NiPointer<NiMilesSource> source = Source("boom.wav");
    ASSERT_TRUE(source->Load());
    ASSERT_TRUE(source->Play());
    EXPECT_EQ(platform::audio::Ledger().liveBlocks, live + 1);
    System()->Shutdown();
    EXPECT_FALSE(source->IsLoaded());
    EXPECT_FALSE(source->HasHandle());
    EXPECT_EQ(source->GetProvider(), nullptr);
    EXPECT_EQ(Listener()->GetHandle(), nullptr);
    EXPECT_EQ(platform::audio::Ledger().liveBlocks, live);
    NiTListPosition position;
    EXPECT_EQ(System()->GetFirstProvider(position), nullptr);
    EXPECT_EQ(System()->GetCurrentProvider(), nullptr);
    // The list is emptied: the source is no longer visited.
    EXPECT_EQ(System()->GetFirstSource(position), nullptr);
    // A second shutdown must be harmless and still reach the layer; with the direct call below
    // that makes at least three.
    System()->Shutdown();
    AIL_shutdown();
    EXPECT_GE(Calls("AIL_shutdown").size(), 3u);
    // Without a provider a positional source does not play.
    ASSERT_TRUE(source->Load());
    EXPECT_FALSE(source->Play());
}

TEST_F(AudioSystem, SceneFileUpdatesTheInstance)
{
    // The first value is the units per meter, read into the live system in place of the current
    // setting.
    std::vector<uint8_t> bytes = BuildSceneText(
        "version 10.2.0.0\nuserversion 0\nobject S NiMilesAudioSystem\n  f32 4\n  u8 7\ntop S\n");
    NiStream stream;
    ASSERT_TRUE(LoadBytes(stream, bytes)) << stream.GetErrorText();
    ASSERT_EQ(stream.GetTopObjectCount(), 1u);
    EXPECT_EQ(stream.GetTopObjectAt(0), NiAudioSystem::GetInstance());
    EXPECT_EQ(System()->GetUnitsPerMeter(), 4.0f);

    // A bad value in a file is refused like any other.
    bytes = BuildSceneText("version 10.2.0.0\nuserversion 0\nobject S NiAudioSystem\n  f32 -1\n  u8 0\ntop S\n");
    NiStream again;
    // The file as a whole still loads; just the value -1 is dropped, so the 4 from the first file
    // remains.
    ASSERT_TRUE(LoadBytes(again, bytes));
    EXPECT_EQ(System()->GetUnitsPerMeter(), 4.0f);

    // Saved and read back, the instance is equivalent to itself.
    NiStream writer;
    writer.AddTopObject(System());
    std::vector<uint8_t> saved = SaveToBytes(writer);
    NiStream reader;
    ASSERT_TRUE(LoadBytes(reader, saved));
    EXPECT_EQ(reader.GetTopObjectAt(0), NiAudioSystem::GetInstance());
    EXPECT_TRUE(System()->IsEquivalent(reader.GetTopObjectAt(0)));
}

}  // namespace

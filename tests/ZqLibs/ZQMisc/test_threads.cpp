// The base library's parts that the loading thread and the main thread use
// at once: archive versions, the HTML log, settings files, tokenizing and
// the game's string table. The thread sanitizer stage runs these.
#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/TestPaths.h"
#include "ArchiveBytes.h"
#include "ArchiveTestUtil.h"
#include "GameStrings.h"
#include "HtmlLog.h"
#include "LogTestUtil.h"
#include "SettingsTestUtil.h"
#include "TestClasses.h"
#include "ZQString.h"
#include "ZqStringTable.h"

namespace {

// Both line breaks are CR LF, so a tail written with bare line feeds would not match.
const std::string kThreadsPageTail = "</BODY>\r\n</HTML>";
const std::string kThreadsStringsFile = std::string(VLTR_TEST_DATA) + "/strings/Strings.txt";

// The text a lookup must return for an unknown id: "T0_MISS_5" gives "<T0_MISS_5> Not Found in
// string table".
std::string MissMarker(const char* id) { return std::string("<") + id + "> Not Found in string table"; }

}  // namespace

// The first body is built without a float and must read back with m_fExtra at 0.5; the second is
// given 3.0 and must return it. A version mixed up between the threads would show as the wrong
// value or as bytes left in the stream.
TEST(ArchiveObjects, VersionObjectsAreNotSharedStateBetweenThreads)
{
    const Bytes v1 = NodeBody(1, 1, "one");
    const Bytes v2 = NodeBody(2, 2, "two", 3.0f);
    // Bytes and name are taken by value, so each thread reads its own copies. The loop stops at
    // the first bad round, which leaves *ok false for the checks after the joins.
    auto worker = [](Bytes bytes, std::string name, float expectedExtra, bool* ok) {
        for (int i = 0; i < 100 && *ok; ++i) {
            LoadFixture f(bytes, name);
            TestNode n;
            n.Serialize(f.ar);
            *ok = f.ar.IsOk() && n.m_fExtra == expectedExtra && f.stream.Remaining() == 0;
        }
    };
    bool ok1 = true, ok2 = true;
    std::thread a(worker, v1, "t1.bin", 0.5f, &ok1);
    std::thread b(worker, v2, "t2.bin", 3.0f, &ok2);
    // The flags are plain bools, so they may be read only after both joins.
    a.join();
    b.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

namespace {

// Runs `fn` on a thread of its own with a stack of `stackBytes`.
void RunOnSmallStack(size_t stackBytes, std::function<void()> fn)
{
    pthread_attr_t attr;
    // A failed ASSERT returns from this helper alone and `fn` never runs; the caller has to notice
    // that from its own results.
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, stackBytes), 0);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer that pthread_create takes.
    // `fn` travels by address, which holds because the join below comes before this function
    // returns.
    const int made = pthread_create(
        &thread, &attr,
        [](void* arg) -> void* {
            (*static_cast<std::function<void()>*>(arg))();
            return nullptr;
        },
        &fn);
    // The attributes are not needed once the create call is over. Destroying them before the check
    // releases them on failure too.
    pthread_attr_destroy(&attr);
    ASSERT_EQ(made, 0);
    pthread_join(thread, nullptr);
}

}  // namespace

// Within the depth limit but deeper than a small stack holds: reading and
// writing stop with an error before the stack runs out.
TEST(ArchiveObjects, NestingDeeperThanTheStackHoldsIsRefused)
{
    // One node per permitted level, each pointing at the next. The vector must not grow after the
    // linking, or the child pointers would dangle.
    std::vector<TestNode> chain(ZQArchive::kDefaultMaxDepth);
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        chain[i].m_pChild = &chain[i + 1];
    TestNode* top = &chain[0];
    const Bytes bytes = StoreBytes([&](ZQArchive& ar) { SerializePointer(ar, &top, "top"); }, "small_stack.bin");

    // Both flags start as true while the test expects false, so a thread that never ran fails the
    // test instead of passing it.
    bool loadedOk = true, storedOk = true;
    std::string loadError;
    size_t created = 0;
    RunOnSmallStack(size_t(512) << 10, [&] {
        LoadFixture f(bytes, "small_stack_load.bin");
        TestNode* loaded = nullptr;
        SerializePointer(f.ar, &loaded, "top");
        loadedOk = f.ar.IsOk();
        loadError = f.ar.GetError();
        // A refused load still leaves the nodes made so far. They are collected from the archive
        // and counted before they are deleted.
        const auto objects = CreatedObjects(f.ar);
        created = objects.size();
        DeleteAll(objects);
        // Storing is tried on the same small stack. The result is read inside the callback, where
        // the archive is at hand.
        StoreBytes([&](ZQArchive& ar) {
            SerializePointer(ar, &top, "top");
            storedOk = ar.IsOk();
        }, "small_stack_store.bin");
    });
    EXPECT_FALSE(loadedOk);
    EXPECT_EQ(loadError, "objects nested too deeply");
    // Some nodes but not the whole chain: the load went down a part of the way and then stopped.
    EXPECT_GT(created, 0u);
    EXPECT_LT(created, chain.size());
    EXPECT_FALSE(storedOk);
}

TEST(HtmlLog, TwoThreadsKeepThePageWhole)
{
    const auto path = LogScratchDir() / "threads.html";
    // A page left by an earlier run would spoil the counts below.
    std::filesystem::remove(path);
    HtmlLog log;
    log.SetDebugEcho(false);
    ASSERT_TRUE(log.Open(path.c_str(), true));
    constexpr int kLines = 150;
    // Both threads write through the one log object; only the name in the text tells their lines
    // apart.
    auto writer = [&log](const char* who) {
        for (int i = 0; i < kLines; ++i)
            log.Write(0x0000FF, "%s line %d", who, i);
    };
    std::thread loader(writer, "loader");
    // This thread writes while the loader does, and the page is read only after the join.
    writer("main");
    loader.join();
    const std::string page = ReadWholeFile(path);
    // 2 x 150 = 300 lines. A lost or torn line changes one of the two counts.
    EXPECT_EQ(CountOf(page, "<FONT COLOR= \"#0000FF\">"), 2u * kLines);
    EXPECT_EQ(CountOf(page, " line "), 2u * kLines);
    // The tail must be there once and at the very end, so each new line has to go in front of it,
    // whichever thread wrote last.
    EXPECT_EQ(CountOf(page, kThreadsPageTail), 1u);
    EXPECT_TRUE(page.ends_with("</FONT>" + kThreadsPageTail));
    EXPECT_NE(page.find("loader line 149\r\n"), std::string::npos);
    EXPECT_NE(page.find("main line 149\r\n"), std::string::npos);
}

TEST(SettingsFile, ReadersOnSeveralThreads)
{
    std::string text = "[S]\n";
    for (int i = 0; i < 200; ++i)
        text += "key" + std::to_string(i) + " = \"value " + std::to_string(i) + "\"\n";
    // Sized before the threads start and never resized, so each thread can write its own element
    // without a lock.
    std::vector<std::string> dumps(4);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < dumps.size(); ++t) {
        // `t` is captured by value because the loop goes on changing it; the rest is shared by
        // reference.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                SettingsFile settings;
                settings.LoadFromMemory(text.data(), text.size());
                dumps[t] = DumpSettings(settings);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // The same text loaded with no other thread running is the reference for all four dumps.
    SettingsFile single;
    single.LoadFromMemory(text.data(), text.size());
    for (const std::string& dump : dumps)
        EXPECT_EQ(dump, DumpSettings(single));
}

TEST(StringTokenize, EachThreadHasItsOwnResult)
{
    // Builds 2000 tokens of 1 to 7 letters, each followed by a comma. With a different letter per
    // thread, text from the other thread is seen at once.
    auto work = [](char letter, std::vector<std::string>* out) {
        std::string text;
        for (int i = 0; i < 2000; ++i) {
            text += std::string(static_cast<size_t>(1 + i % 7), letter);
            text += ',';
        }
        const ZqString s(text.c_str());
        int32_t pos = 0;
        // Tokenize moves `pos` past each token. The text ends in a comma, so `pos` has to reach
        // the length right after the last token, with no empty one added.
        while (pos < s.GetLength()) {
            // The result is a reference, so its text is copied out before this thread makes
            // another call on the string.
            const ZqString& tok = s.Tokenize(pos, ",");
            out->push_back(tok.ToStdString());
            s.LeadingSpanIn(",", 0);
        }
    };
    std::vector<std::string> a;
    std::vector<std::string> b;
    std::thread ta(work, 'a', &a);
    std::thread tb(work, 'b', &b);
    ta.join();
    tb.join();
    ASSERT_EQ(a.size(), 2000u);
    ASSERT_EQ(b.size(), 2000u);
    for (size_t i = 0; i < a.size(); ++i) {
        // For i = 8 the length is 1 + 8 % 7 = 2, so the tokens are "aa" and "bb".
        ASSERT_EQ(a[i], std::string(1 + i % 7, 'a')) << i;
        ASSERT_EQ(b[i], std::string(1 + i % 7, 'b')) << i;
    }
}

TEST(GameStrings, TwoThreadsMissAtOnce)
{
    // The loading thread and the main thread both look up texts; misses
    // insert into the one table and format the not-found text.
    GameStrings strings;
    ASSERT_TRUE(strings.Create(kThreadsStringsFile.c_str()));
    // The table already holds the entries of the file, so only the growth is checked.
    const int before = strings.GetTable()->GetEntryCount();
    constexpr int kLookups = 300;
    std::vector<std::string> failures[2];
    // `id` picks the names and also the failure list, so the threads never push into the same
    // vector.
    auto worker = [&](int id) {
        for (int i = 0; i < kLookups; ++i) {
            std::string mine = "T";
            mine += std::to_string(id);
            mine += "_MISS_";
            mine += std::to_string(i);
            // Both threads ask for this id, perhaps at the same moment, and it must still become a
            // single entry.
            std::string shared = "SHARED_MISS_";
            shared += std::to_string(i);
            if (strings.GetLocalizedString(mine.c_str()).ToStdString() != MissMarker(mine.c_str()))
                failures[id].push_back(mine);
            if (strings.GetLocalizedString(shared.c_str()).ToStdString() != MissMarker(shared.c_str()))
                failures[id].push_back(shared);
            // A text that exists has to be found while misses are being inserted around it.
            if (strings.GetLocalizedString("UI_CANCEL").ToStdString() != "Cancel")
                failures[id].push_back("UI_CANCEL");
            // The reference answer is good until this thread's next lookup.
            const std::string direct =
                strings.GetTable()->GetString(ZqString(mine.c_str()), ZqStringTable::kCurrentLanguage).ToStdString();
            // The id was missed above already; asking the table directly must give the same text
            // and add nothing.
            if (direct != MissMarker(mine.c_str()))
                failures[id].push_back("direct " + mine);
        }
    };
    std::thread loader(worker, 1);
    worker(0);
    loader.join();
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(failures[0].empty()) << failures[0].front();
    EXPECT_TRUE(failures[1].empty()) << failures[1].front();
    // 300 ids of each thread plus 300 shared ones make 900 new entries; UI_CANCEL adds none.
    EXPECT_EQ(strings.GetTable()->GetEntryCount(), before + 3 * kLookups);
}

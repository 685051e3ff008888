/*
 * Runs Settings against real SQLite files in a temporary folder and checks what survives
 * reopening, a killed process, damaged bytes, another connection's lock and a full disk. All tests
 * but the last use the fixture, whose OpenStore opens the same data folder again with a new trace
 * file, while LastLog reads the trace of the store opened last. Connection plays the other
 * process, and edits of the raw file play the damage. Results are judged by the values read back,
 * by the log and trace lines, and by the files left in the folder.
 */
#include "engine/storage/Settings.h"

#include "engine/diag/Log.h"
#include "engine/diag/Trace.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sqlite3.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& file) {
    // Binary mode keeps the bytes as they are, since the damage tests edit them at fixed offsets
    // and compare whole files.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& content) {
    // Replaces the whole content; the stream closes on return, so the bytes are in the file before
    // a store opens it.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
}

// A connection of its own, as another process would have.
class Connection {
public:
    // SQLite creates a missing file but not its folder, so the folder has to exist before this.
    explicit Connection(const fs::path& file) { sqlite3_open(file.c_str(), &db); }
    // Closing rolls back a transaction left open and gives up its locks.
    ~Connection() { sqlite3_close(db); }
    // A copy would close the same handle a second time.
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    void Exec(const char* sql) {
        // A failed ASSERT returns from Exec alone; the test that called it goes on.
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

private:
    sqlite3* db = nullptr;
};

// Finds the files moved aside by their name's prefix. A directory is listed in no fixed order, so
// callers count the result or sort it before comparing.
std::vector<fs::path> BrokenFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with("settings.db.broken-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

} // namespace

// googletest builds a new fixture for each test, so each begins with its own folder and with
// opened at 0. The data folder is not made here: tests that write the file by hand before a store
// has opened create it first.
class SettingsTest : public ::testing::Test {
protected:
    // A store over the test's data folder, logging into its own trace.
    struct Store {
        Store(const fs::path& traceFile, const fs::path& dataDir, bool background)
            : trace(traceFile.string()), log(&trace), settings(log, &trace) {
            log.SetEchoInfo(false);
            settings.Open(dataDir, background);
        }
        // The order of these members matters: the log is built with a pointer to the trace and the
        // settings with both, so they are built in this order and destroyed in reverse.
        Trace trace;
        Log log;
        Settings settings;
    };

    std::unique_ptr<Store> OpenStore(bool background = false) {
        // Counted before the store is made, so that TraceFile(opened) names this store's trace;
        // the first is trace1.jsonl. From here on LastLog reads the new store, even while an
        // earlier one is still alive.
        ++opened;
        return std::make_unique<Store>(TraceFile(opened), data, background);
    }
    fs::path TraceFile(int number) const { return dir.path / ("trace" + std::to_string(number) + ".jsonl"); }
    // Reads the trace from the disk at each call, so a result kept in a variable does not show
    // lines logged later.
    std::vector<nlohmann::json> LastLog(const std::string& level) const {
        std::vector<nlohmann::json> found;
        for (const auto& line : LinesOfKind(ReadTrace(TraceFile(opened)), "log")) {
            if (line["level"] == level) {
                found.push_back(line);
            }
        }
        return found;
    }

    TempDir dir;
    // This and file are built from the member above them, so the three must stay in this order.
    fs::path data = dir.path / "data";
    fs::path file = data / "settings.db";
    int opened = 0;
};

TEST_F(SettingsTest, SavedValuesSurviveReopening) {
    // Quotes and SQL in the key would break or change a statement that had the key pasted into its
    // text.
    const std::string awkwardKey = "it's\"; DROP TABLE settings; --";
    {
        auto store = OpenStore();
        Settings& settings = store->settings;
        settings.SetInt("ScoreOfTheHighes", 120);
        settings.SetInt("LevelReward", -3);
        settings.SetString("VremeQuit", "12/24/2024 18:30:05");
        // The length is given because a plain C string would end at the zero: 4 letters, the zero
        // and 4 letters make 9.
        settings.SetString(awkwardKey, std::string("with\0zero", 9));
        settings.SetInt("alreadyRated", 1);
        settings.Save();
        // The key is already in the file by now, so the second save has to remove a stored row and
        // not just forget a waiting write.
        settings.DeleteKey("alreadyRated");
        settings.SetInt("ScoreOfTheHighes", 150);
        settings.Save();
        EXPECT_FALSE(settings.HasUnsaved());
    }
    auto store = OpenStore();
    const Settings& settings = store->settings;
    EXPECT_EQ(settings.GetInt("ScoreOfTheHighes"), 150);
    EXPECT_EQ(settings.GetInt("LevelReward"), -3);
    EXPECT_EQ(settings.GetString("VremeQuit"), "12/24/2024 18:30:05");
    EXPECT_EQ(settings.GetString(awkwardKey), std::string("with\0zero", 9));
    EXPECT_FALSE(settings.HasKey("alreadyRated"));
    EXPECT_TRUE(LastLog("error").empty());
}

TEST_F(SettingsTest, ValueOfTheOtherTypeReadsAsTheFallback) {
    auto store = OpenStore();
    Settings& settings = store->settings;
    // The text looks like a number on purpose: reading it as an int must still give the fallback,
    // not 12.
    settings.SetString("VremeQuit", "12");
    settings.SetInt("SoundOn", 1);
    EXPECT_EQ(settings.GetInt("VremeQuit", -1), -1);
    EXPECT_EQ(settings.GetString("SoundOn", "none"), "none");
    EXPECT_EQ(settings.GetInt("missing", 7), 7);
    EXPECT_TRUE(settings.HasKey("VremeQuit"));
}

TEST_F(SettingsTest, KilledProcessKeepsWhatWasSavedAndNothingElse) {
    {
        auto store = OpenStore();
        store->settings.SetInt("appStartedNumber", 1);
        store->settings.Save();
    }
    // The store above is closed before the fork, since an open SQLite connection must not be
    // carried into a child process.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Log log;
        Settings settings(log, nullptr);
        settings.Open(data);
        settings.SetInt("ScoreOfTheHighes", 77);
        settings.SetInt("appStartedNumber", 2);
        settings.Save();
        settings.SetInt("alreadyRated", 1);
        settings.SetInt("appStartedNumber", 3);
        // SIGKILL cannot be caught, so no destructor runs and the two writes after the save exist
        // in the child's memory alone. Were the signal not to end it, _exit would, and the
        // WIFSIGNALED check in the parent would fail.
        raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto store = OpenStore();
    EXPECT_EQ(store->settings.GetInt("ScoreOfTheHighes"), 77);
    // The child wrote 2, saved, then wrote 3: the saved 2 has to come back, not the 1 from before
    // or the 3 from after.
    EXPECT_EQ(store->settings.GetInt("appStartedNumber"), 2);
    EXPECT_FALSE(store->settings.HasKey("alreadyRated"));
    EXPECT_TRUE(LastLog("error").empty());
}

TEST_F(SettingsTest, DamagedStoreIsMovedAsideAndReplaced) {
    struct Damage {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*make)(const fs::path& file);
    };
    const Damage damages[] = {
        {"not a database", [](const fs::path& f) { WriteFile(f, std::string(5000, 'x')); }},
        {"foreign table layout",
         [](const fs::path& f) {
             Connection other(f);
             other.Exec("CREATE TABLE settings(name TEXT, number INTEGER)");
             other.Exec("INSERT INTO settings VALUES('ScoreOfTheHighes', 3)");
         }},
        // Found by fuzzing: SQLite answers a plain error, as it does for a busy moment's faults.
        {"unknown schema format",
         [](const fs::path& f) {
             {
                 // The connection has a scope of its own so that it is closed, and the file
                 // complete, before the bytes are read and changed.
                 Connection other(f);
                 other.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, value)");
                 other.Exec("INSERT INTO settings VALUES('ScoreOfTheHighes', 0, 3)");
             }
             std::string bytes = ReadFile(f);
             // Bytes 44 to 47 of the SQLite header hold the schema format as a big-endian number,
             // and SQLite knows 1 to 4.
             bytes.replace(44, 4, "\xFF\xFF\xFF\xFB");
             WriteFile(f, bytes);
         }},
        // Found by fuzzing: a key changed in its row but not in the keys' index.
        {"an index that disagrees with its rows",
         [](const fs::path& f) {
             {
                 Connection other(f);
                 other.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, value)");
                 other.Exec("INSERT INTO settings VALUES('ScoreOfTheHighes', 0, 3)");
             }
             std::string bytes = ReadFile(f);
             // The table's rows are on page 2, its index on page 3.
             const std::size_t row = bytes.find("ScoreOfTheHighes", 4096);
             // Makes sure that the match lies in page 2, offsets 4096 to 8191, and so in the row;
             // a key that was not found fails here too, as npos is far larger.
             ASSERT_LT(row, 2 * 4096u);
             // Turns the key into ScoreOnTheHighes. The length stays the same, so the row is still
             // well formed and just its entry in the index disagrees.
             bytes[row + 6] = 'n';
             WriteFile(f, bytes);
         }},
        {"corrupt pages",
         [](const fs::path& f) {
             {
                 Connection other(f);
                 other.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, value)");
                 // 500 values of 200 characters make about 100000 bytes, well over the three pages
                 // that the damage below needs.
                 other.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                            "INSERT INTO settings SELECT 'key' || i, 1, printf('%.200c', 'v') FROM n");
             }
             std::string bytes = ReadFile(f);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // Spoils every seventh byte from offset 4112 to the end of page 3. Page 1, with the
             // header and the schema, stays whole, so the file still looks like a database when it
             // is opened.
             for (std::size_t i = 4096 + 16; i < 3 * 4096; i += 7) {
                 bytes[i] = static_cast<char>(0xA5);
             }
             WriteFile(f, bytes);
         }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Emptied for each kind of damage, so that the count of one moved file below belongs to
        // this round.
        fs::remove_all(data);
        fs::create_directories(data);
        damage.make(file);
        // Taken before the store opens, to show later that the file was moved aside without a byte
        // changed.
        const std::string damaged = ReadFile(file);
        {
            auto store = OpenStore();
            const auto errors = LastLog("error");
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_TRUE(
                errors[0]["text"].get<std::string>().starts_with("Stored settings unreadable, moved aside: "))
                << errors[0];
            EXPECT_FALSE(store->settings.HasKey("ScoreOfTheHighes"));
            store->settings.SetInt("ScoreOfTheHighes", 5);
            store->settings.Save();
            EXPECT_FALSE(store->settings.HasUnsaved());
        }
        const auto broken = BrokenFiles(data);
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_EQ(ReadFile(broken[0]), damaged);
        // The second opening must be silent: the fresh file is sound, and the save made after the
        // replacement went into it.
        auto store = OpenStore();
        EXPECT_EQ(store->settings.GetInt("ScoreOfTheHighes"), 5);
        EXPECT_TRUE(LastLog("error").empty());
    }
}

// A store that another process holds locked is sound; moving it aside would lose it.
TEST_F(SettingsTest, LockedStoreIsLeftAlone) {
    fs::create_directories(data);
    Connection other(file);
    other.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, value)");
    other.Exec("INSERT INTO settings VALUES('ScoreOfTheHighes', 0, 31)");
    // An exclusive transaction on this database keeps other connections from reading as well as
    // writing, so the store cannot look at the rows when it opens.
    other.Exec("BEGIN EXCLUSIVE");
    other.Exec("INSERT INTO settings VALUES('LevelReward', 0, 2)");
    {
        auto store = OpenStore();
        EXPECT_EQ(LastLog("error").size(), 1u);
        store->settings.SetInt("SoundOn", 0);
        store->settings.Save();
    }
    // Committed after the store has closed. The row from before the lock and the one written under
    // it must both be found afterwards, which they would not be had the file been moved or
    // replaced.
    other.Exec("COMMIT");
    EXPECT_TRUE(BrokenFiles(data).empty());
    auto store = OpenStore();
    EXPECT_EQ(store->settings.GetInt("ScoreOfTheHighes"), 31);
    EXPECT_EQ(store->settings.GetInt("LevelReward"), 2);
}

TEST_F(SettingsTest, FailedSaveKeepsTheValuesUnsaved) {
    auto store = OpenStore();
    Settings& settings = store->settings;
    settings.SetInt("ScoreOfTheHighes", 9);
    {
        Connection other(file);
        // Takes the write lock at once, so the save below cannot get it.
        other.Exec("BEGIN IMMEDIATE");
        settings.Save();
        EXPECT_TRUE(settings.HasUnsaved());
        const auto errors = LastLog("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0]["text"].get<std::string>().starts_with("Stored settings not saved: "));
        other.Exec("ROLLBACK");
    }
    // No value is set again before this: the write that failed must still be waiting in the store.
    settings.Save();
    EXPECT_FALSE(settings.HasUnsaved());
    // Closed first, so that the 9 read next can come from nowhere but the file.
    store.reset();
    EXPECT_EQ(OpenStore()->settings.GetInt("ScoreOfTheHighes"), 9);
}

// On the writer thread: the save returns at once and counts as made only once it is on the disk;
// a failed one keeps its writes unsaved beside the newer ones, and the next save commits them all.
TEST_F(SettingsTest, ABackgroundSaveShowsOnlyOnceOnTheDisk) {
    auto store = OpenStore(true);
    Settings& settings = store->settings;
    // Counts the save lines in the trace of the store opened last, so it has to be called before
    // OpenStore runs again.
    auto saves = [&] { return LinesOfKind(ReadTrace(TraceFile(opened)), "save").size(); };
    {
        Connection other(file);
        other.Exec("BEGIN IMMEDIATE");
        settings.SetInt("ScoreOfTheHighes", 9);
        settings.Save();
        settings.SetInt("LevelReward", 2);
        settings.Poll();
        // Holds however far the writer thread has come: the first write is under way or has
        // failed, and LevelReward was set after that save.
        EXPECT_TRUE(settings.HasUnsaved());
        // The counts below need the outcome of the save to be settled, which cannot be told while
        // the writer thread may still be at it.
        settings.Flush();
        EXPECT_EQ(saves(), 0u);
        ASSERT_EQ(LastLog("error").size(), 1u);
        EXPECT_TRUE(settings.HasUnsaved());
        other.Exec("ROLLBACK");
    }
    settings.Save();
    settings.Flush();
    EXPECT_FALSE(settings.HasUnsaved());
    EXPECT_EQ(saves(), 1u);
    // The first store is still open here, so these values are in the file without its closing
    // having helped.
    auto reopened = OpenStore();
    EXPECT_EQ(reopened->settings.GetInt("ScoreOfTheHighes"), 9);
    EXPECT_EQ(reopened->settings.GetInt("LevelReward"), 2);
}

// A small filesystem of its own, filled to the last byte, for as long as the test wants: a real
// full disk. Mounting needs root (or a user namespace); without it the case is skipped.
class FullDisk {
public:
    explicit FullDisk(const fs::path& at) : mountPoint(at) {
        fs::create_directories(at);
        // The size is small so that filling it is quick: 256k holds no more than 64 blocks of 4096
        // bytes.
        const std::string mount = "mount -t tmpfs -o size=256k tmpfs " + at.string() + " 2>/dev/null";
        mounted = std::system(mount.c_str()) == 0;
        if (mounted)
            Fill();
    }
    // Unmounting fails while a file on the mount is open, so stores on it have to be gone before
    // this runs.
    ~FullDisk() {
        if (mounted)
            std::system(("umount " + mountPoint.string()).c_str());
    }
    // A copy would unmount the same folder twice.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    bool Mounted() const { return mounted; }
    void Fill() {
        // Appending lets the filler grow again from where it stood, and creates it anew after Free
        // has removed it.
        std::ofstream filler(mountPoint / "filler", std::ios::binary | std::ios::app);
        const std::string block(4096, 'x');
        // The flush hands each block to the filesystem, so the loop ends at the first one that
        // finds no room.
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    void Free() { fs::remove(mountPoint / "filler"); }

private:
    fs::path mountPoint;
    bool mounted = false;
};

// A store that cannot be written at start (the data folder cannot be made, or the disk is full)
// says so at each save, in the log and as an `unsaved` trace line, never as a `save`; its writes
// wait in memory, and the first save after the trouble has gone writes them all.
TEST_F(SettingsTest, ASaveThatCannotReachTheDiskSaysSoAndIsTriedAgainAtTheNextSave) {
    struct Case {
        const char* name;
        bool fullDisk;
        bool background;
    } cases[] = {{"no-data-folder", false, false},
                 {"full-disk", true, false},
                 {"no-data-folder-writer-thread", false, true},
                 {"full-disk-writer-thread", true, true}};
    for (const Case& c : cases) {
        const fs::path root = dir.path / c.name;
        // Declared ahead of the stores in this round, so it is destroyed after them and unmounts
        // once their files are closed.
        std::optional<FullDisk> disk;
        fs::path folder = root / "data";
        if (c.fullDisk) {
            disk.emplace(root);
            if (!disk->Mounted()) {
                std::printf("no tmpfs could be mounted here: the full-disk case is left out\n");
                continue;
            }
            // A store saved before the disk filled up, as a returning player has.
            {
                // The constructor has already filled the disk, so room must be made before the
                // earlier store can be saved.
                disk->Free();
                Log log;
                Settings before(log, nullptr);
                before.Open(folder);
                before.SetInt("LevelReward", 3);
                before.Save();
            }
            disk->Fill();
        } else {
            fs::create_directories(root);
            // A plain file in the folder's place stops the folder from being made even when the
            // test runs as root, whom permissions would not stop.
            WriteFile(root / "data", "a file where the folder should be");
            folder = root / "data" / "balloonpop";
        }
        // Beside the root and not in it, because a trace on the full disk could not be written
        // either.
        const fs::path traceFile = root.parent_path() / (std::string(c.name) + ".jsonl");
        {
            Trace trace(traceFile.string());
            Log log(&trace);
            log.SetEchoInfo(false);
            Settings settings(log, &trace);
            settings.Open(folder, c.background);
            settings.SetIntKeepHighest("ScoreOfTheHighes", 42);
            settings.SetInt("LevelReward", 0);
            // Two tries, to show that each failed save is reported, not just the first: the trace
            // must hold two unsaved lines before the save.
            for (int attempt = 0; attempt < 2; ++attempt) {
                settings.Save();
                settings.Flush();
            }
            EXPECT_TRUE(settings.HasUnsaved()) << c.name;
            EXPECT_TRUE(settings.SaveFailing()) << c.name;
            // The trouble ends while the same store is still open, so it is this store, not a
            // restarted one, that has to recover.
            if (c.fullDisk)
                disk->Free();
            else
                fs::remove(root / "data");
            settings.SetInt("SoundOn", 0);
            settings.Save();
            settings.Flush();
            EXPECT_FALSE(settings.HasUnsaved()) << c.name;
            EXPECT_FALSE(settings.SaveFailing()) << c.name;
        }
        // Read after the scope above has closed the trace. The order counts as well as the number
        // of lines.
        std::vector<std::string> kinds;
        for (const auto& line : ReadTrace(traceFile))
            if (line["kind"] == "save" || line["kind"] == "unsaved")
                kinds.push_back(line["kind"]);
        EXPECT_EQ(kinds, (std::vector<std::string>{"unsaved", "unsaved", "save"})) << c.name;
        int notSaved = 0;
        for (const auto& line : LinesOfKind(ReadTrace(traceFile), "log"))
            notSaved += line["text"].get<std::string>().starts_with("Stored settings not saved: ");
        EXPECT_EQ(notSaved, 2) << c.name;
        Log log;
        Settings after(log, nullptr);
        after.Open(folder);
        EXPECT_EQ(after.GetInt("ScoreOfTheHighes"), 42) << c.name;
        // The fallback of -1 tells a stored 0 from a missing key.
        EXPECT_EQ(after.GetInt("SoundOn", -1), 0) << c.name;
        // A value stored before the trouble is kept over what the run wrote blind.
        EXPECT_EQ(after.GetInt("LevelReward"), c.fullDisk ? 3 : 0) << c.name;
    }
}

// A store that could not be read at start and opens at a later save: the run never saw what it
// holds, so a stored value stays, and a keep-highest write still raises it.
TEST_F(SettingsTest, AStoreOpenedLateKeepsItsValuesOverTheRunsFirstStartWrites) {
    fs::create_directories(data);
    {
        auto store = OpenStore();
        store->settings.SetInt("SoundOn", 0);
        store->settings.SetInt("LevelReward", 2);
        store->settings.SetIntKeepHighest("ScoreOfTheHighes", 31);
        store->settings.Save();
    }
    auto other = std::make_unique<Connection>(file);
    // Keeps the store from being read at opening; the row added next becomes visible with the
    // commit, after the run has made its own writes.
    other->Exec("BEGIN EXCLUSIVE");
    other->Exec("INSERT INTO settings VALUES('alreadyRated', 0, 1)");
    auto store = OpenStore();
    Settings& settings = store->settings;
    // The rest has no meaning if the store was read after all, so the test stops here in that
    // case.
    ASSERT_FALSE(settings.HasKey("SoundOn")) << "the store could not be read";
    // The writes cover the cases of the merge. SoundOn (0 stored, 1 written) and LevelReward (2
    // stored, 0 written) keep the stored value, ScoreOfTheHighes rises from 31 to 50, and MusicOn,
    // which the file lacks, goes in as 1.
    settings.SetInt("SoundOn", 1);
    settings.SetInt("LevelReward", 0);
    settings.SetIntKeepHighest("ScoreOfTheHighes", 50);
    settings.SetInt("MusicOn", 1);
    other->Exec("COMMIT");
    other.reset();
    settings.Save();
    EXPECT_FALSE(settings.HasUnsaved());
    // Checked in the running store first: the save has to bring the merged values back into memory
    // too, including alreadyRated, which the run did not write.
    EXPECT_EQ(settings.GetInt("SoundOn"), 0);
    EXPECT_EQ(settings.GetInt("LevelReward"), 2);
    EXPECT_EQ(settings.GetInt("ScoreOfTheHighes"), 50);
    EXPECT_EQ(settings.GetInt("MusicOn"), 1);
    EXPECT_EQ(settings.GetInt("alreadyRated"), 1);
    store.reset();
    auto again = OpenStore();
    EXPECT_EQ(again->settings.GetInt("SoundOn"), 0);
    EXPECT_EQ(again->settings.GetInt("LevelReward"), 2);
    EXPECT_EQ(again->settings.GetInt("ScoreOfTheHighes"), 50);
    EXPECT_EQ(again->settings.GetInt("MusicOn"), 1);
}

TEST_F(SettingsTest, WritesAndSavesAreTraced) {
    {
        auto store = OpenStore();
        // Nothing is waiting here, nor at the last save, so neither leaves a line: of the five
        // calls, two writes and one save are traced.
        store->settings.Save();
        store->settings.SetInt("SoundOn", 1);
        store->settings.SetString("VremeQuit", "now");
        store->settings.Save();
        store->settings.Save();
    }
    const auto lines = ReadTrace(TraceFile(opened));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "setting");
    EXPECT_EQ(lines[0]["key"], "SoundOn");
    EXPECT_EQ(lines[0]["value"], 1);
    EXPECT_EQ(lines[1]["value"], "now");
    EXPECT_EQ(lines[2]["kind"], "save");
}

TEST_F(SettingsTest, WritesBeforeOpeningWinOverTheStore) {
    {
        auto store = OpenStore();
        store->settings.SetInt("MusicOn", 1);
        store->settings.SetInt("SoundOn", 1);
        store->settings.Save();
    }
    Log log;
    Settings settings(log, nullptr);
    // Set before Open, it waits in memory and beats the stored 1, while MusicOn is still taken
    // from the file. This is the opposite of a store opened late, where the stored value stays.
    settings.SetInt("SoundOn", 0);
    settings.Open(data);
    EXPECT_EQ(settings.GetInt("SoundOn", -1), 0);
    EXPECT_EQ(settings.GetInt("MusicOn"), 1);
    // Winning in memory is not enough: the 0 still differs from the file and has to wait for a
    // save.
    EXPECT_TRUE(settings.HasUnsaved());
}

// One page of a store that holds more than the settings fails the integrity check; the settings
// themselves still read.
TEST_F(SettingsTest, ReadableRowsOfADamagedStoreAreCarriedIntoTheFreshOne) {
    fs::create_directories(data);
    {
        Connection other(file);
        other.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, value)");
        // The second column is the kind: 0 goes with the whole number and 1 with the text, and
        // both have to be carried over.
        other.Exec("INSERT INTO settings VALUES('ScoreOfTheHighes', 0, 199), ('Money', 1, 'many')");
        other.Exec("CREATE TABLE filler(text)");
        other.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
                   "INSERT INTO filler SELECT printf('%.200c', 'v') FROM n");
    }
    std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), 12 * 4096u);
    // Spoils every fifth byte of pages 11 and 12, offsets 40960 to 49151. The settings table was
    // made first and lies near the front, so the damage falls on the filler rows.
    for (std::size_t i = 10 * 4096; i < 12 * 4096; i += 5) {
        bytes[i] = static_cast<char>(0xA5);
    }
    WriteFile(file, bytes);
    {
        auto store = OpenStore();
        const auto errors = LastLog("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0]["text"].get<std::string>().ends_with("; 2 readable settings carried over"))
            << errors[0];
        EXPECT_EQ(store->settings.GetInt("ScoreOfTheHighes"), 199);
        // The carried rows must already be in the fresh file, not waiting for the run's next save.
        EXPECT_FALSE(store->settings.HasUnsaved());
    }
    EXPECT_EQ(BrokenFiles(data).size(), 1u);
    auto store = OpenStore();
    EXPECT_TRUE(LastLog("error").empty());
    EXPECT_EQ(store->settings.GetInt("ScoreOfTheHighes"), 199);
    EXPECT_EQ(store->settings.GetString("Money"), "many");
}

// A header asking for a newer write format than this SQLite knows opens for reading only; its rows
// go into a fresh store, so that saves reach the disk again.
TEST_F(SettingsTest, AStoreThatCanOnlyBeReadIsReplacedAndItsRowsKept) {
    fs::create_directories(data);
    {
        Connection other(file);
        other.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, kind INTEGER, value)");
        other.Exec("INSERT INTO settings VALUES('ScoreOfTheHighes', 0, 199)");
    }
    std::string bytes = ReadFile(file);
    // Byte 19, the version needed for reading, is left as it was, so the rows can still be read.
    bytes[18] = 3; // the file format's write version
    WriteFile(file, bytes);
    {
        auto store = OpenStore();
        const auto errors = LastLog("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0]["text"].get<std::string>().find("can be read but not written"), std::string::npos)
            << errors[0];
        EXPECT_EQ(store->settings.GetInt("ScoreOfTheHighes"), 199);
        store->settings.SetInt("SoundOn", 0);
        store->settings.Save();
        store->settings.Flush();
        EXPECT_FALSE(store->settings.HasUnsaved());
    }
    // The old file is kept aside here as well, though its row was carried over.
    EXPECT_EQ(BrokenFiles(data).size(), 1u);
    auto store = OpenStore();
    EXPECT_TRUE(LastLog("error").empty());
    EXPECT_EQ(store->settings.GetInt("ScoreOfTheHighes"), 199);
    EXPECT_EQ(store->settings.GetInt("SoundOn", -1), 0);
}

TEST_F(SettingsTest, AStoreCutToZeroBytesSaysSoOnce) {
    fs::create_directories(data);
    // SQLite takes a file of zero bytes for a valid empty database, so opening it gives no error
    // that would tell of the loss.
    WriteFile(file, "");
    {
        auto store = OpenStore();
        const auto errors = LastLog("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(
            errors[0]["text"].get<std::string>().starts_with("Stored settings were empty (zero bytes)"));
        store->settings.SetInt("SoundOn", 0);
        store->settings.Save();
    }
    auto store = OpenStore();
    EXPECT_TRUE(LastLog("error").empty());
    // The fallback of 1 differs from the saved 0, so a missing key would show.
    EXPECT_EQ(store->settings.GetInt("SoundOn", 1), 0);
}

TEST_F(SettingsTest, OnlyTheThreeNewestMovedAsideCopiesAreKept) {
    fs::create_directories(data);
    std::vector<std::string> contents;
    for (int i = 0; i < 5; ++i) {
        // The number makes each content different, so the copies that were kept can be told apart.
        contents.push_back("not a store, copy " + std::to_string(i) + std::string(5000, 'x'));
        WriteFile(file, contents.back());
        // The store is a temporary and closes at the end of this statement, after moving the file
        // aside; the next round then writes over the fresh one.
        OpenStore();
    }
    std::vector<std::string> kept;
    for (const auto& broken : BrokenFiles(data)) {
        kept.push_back(ReadFile(broken));
    }
    // Sorted by the number in the text, which gives the expected order whatever order the folder
    // was listed in. Of the copies 0 to 4, the first two must be gone.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{contents[2], contents[3], contents[4]}));
}

// Two copies of the app on one folder: the one that saves last had the lower score.
TEST_F(SettingsTest, AKeepHighestSaveNeverLowersTheStoredValue) {
    // Opened before the other copy saves, so the 199 is not among the values it read.
    auto slow = OpenStore();
    {
        // Built by hand with its own trace, so that opened still counts just the fixture's stores.
        Trace trace((dir.path / "other.jsonl").string());
        Log log(&trace);
        Settings fast(log, &trace);
        fast.Open(data);
        fast.SetIntKeepHighest("ScoreOfTheHighes", 199);
        fast.Save();
    }
    slow->settings.SetIntKeepHighest("ScoreOfTheHighes", 39);
    slow->settings.Save();
    // The save compares with the file, not with what was read at opening: 39 is dropped for the
    // stored 199, and the running store takes that value over.
    EXPECT_EQ(slow->settings.GetInt("ScoreOfTheHighes"), 199);
    // Above the stored 199, so this one is written.
    slow->settings.SetIntKeepHighest("ScoreOfTheHighes", 250);
    slow->settings.Save();
    EXPECT_EQ(slow->settings.GetInt("ScoreOfTheHighes"), 250);
    slow.reset();
    EXPECT_EQ(OpenStore()->settings.GetInt("ScoreOfTheHighes"), 250);
}

// Many copies starting at once on an empty folder all get the one table and a working store.
TEST_F(SettingsTest, CopiesOpeningAnEmptyFolderTogetherAllGetTheStore) {
    // The threads meet differently from run to run, so several rounds, each on a new folder, give
    // a clash more chances to show.
    constexpr int rounds = 10;
    constexpr int copies = 8;
    for (int round = 0; round < rounds; ++round) {
        const fs::path folder = dir.path / ("round" + std::to_string(round));
        // One string for each thread, made before the threads start, so they write without a lock.
        std::vector<std::string> errors(copies);
        std::vector<std::thread> threads;
        for (int c = 0; c < copies; ++c) {
            // The copy's number is captured by value because the loop changes it while the threads
            // run; the rest may be references, as the threads are joined within the round.
            threads.emplace_back([&, c] {
                const fs::path traceFile = dir.path / ("r" + std::to_string(round) + "-" + std::to_string(c));
                {
                    Trace trace(traceFile.string());
                    Log log(&trace);
                    log.SetEchoInfo(false);
                    Settings settings(log, &trace);
                    settings.Open(folder);
                    settings.SetInt("Copy" + std::to_string(c), c);
                    settings.Save();
                }
                for (const auto& line : LinesOfKind(ReadTrace(traceFile), "log"))
                    if (line["level"] == "error")
                        errors[static_cast<std::size_t>(c)] += line["text"].get<std::string>() + "\n";
            });
        }
        for (auto& t : threads) {
            t.join();
        }
        for (int c = 0; c < copies; ++c) {
            // Comparing the text with an empty one, rather than counting, prints the errors
            // themselves on failure.
            EXPECT_EQ(errors[static_cast<std::size_t>(c)], "") << "round " << round << " copy " << c;
        }
    }
}

TEST(SettingsMemoryTest, WithoutOpenSaveOnlyClearsAndTraces) {
    TempDir dir;
    const fs::path traceFile = dir.path / "trace.jsonl";
    {
        Trace trace(traceFile.string());
        Log log(&trace);
        Settings settings(log, &trace);
        settings.SetInt("LevelReward", 4);
        EXPECT_TRUE(settings.HasUnsaved());
        // With no file behind it the save has nothing to write, yet it clears the unsaved mark,
        // keeps the value and is traced, so the trace holds one line for the write and one for the
        // save.
        settings.Save();
        EXPECT_FALSE(settings.HasUnsaved());
        EXPECT_EQ(settings.GetInt("LevelReward"), 4);
    }
    const auto lines = ReadTrace(traceFile);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["kind"], "save");
}

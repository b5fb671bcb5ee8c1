// --sweep's folder: it writes only inside it, never through a link, with one
// rule for folder names; it replaces an old sweep whole or not at all, even
// when killed or out of disk; a second sweep keeps out; its workers end
// with it. The overlays of --compare and the -o/--report links likewise.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <set>
#include <thread>

#include "process_run.h"
#include "render_process.h"

namespace fs = std::filesystem;

namespace {

// 2 escapements x 2 scales x 2 transforms = 8 cases: one process.
const std::vector<std::string> c_rgstrSmall = {"--escapements", "lfEscapement,900", "--aligns",  "TA_TOP",
                                               "--scales",      "1:1,2:3",          "--origins", "(offset)",
                                               "--transforms",  "none;2,0,0,2,0,0", "--size",    "300x300"};
// The other three options name one value each, so they multiply by one. Checks on a finished
// folder add 2 to this, for sweep.jsonl and index.html.
const int c_cSmall = 8;
// 4 x 3 x 3 = 36 cases: enough for workers.
const std::vector<std::string> c_rgstrWorkers = {
    "--escapements", "lfEscapement,900,-900,450", "--origins", "(offset)", "--transforms", "1,0,0.5,1,0,0"};

// The first list is taken by value, so the shared constants stay as they are. Order is kept: what
// is in rgstrMore ends up last on the command line.
std::vector<std::string> With(std::vector<std::string> rgstr, const std::vector<std::string>& rgstrMore)
{
    rgstr.insert(rgstr.end(), rgstrMore.begin(), rgstrMore.end());
    return rgstr;
}

// Every name in a folder with its bytes (a link's target for a link).
std::map<std::string, std::string> Snapshot(const fs::path& dir)
{
    // A map sorts by name, so two snapshots compare equal whatever order the folder is listed in.
    // The folder must exist, as this form of the iterator throws when it cannot open it.
    std::map<std::string, std::string> map;
    for (const auto& entry : fs::directory_iterator(dir))
        map[entry.path().filename().string()] = fs::is_symlink(entry.symlink_status())
                                                    ? "link to " + fs::read_symlink(entry.path()).string()
                                                    : ReadFileBytes(entry.path());
    return map;
}

// The process may end between being listed and being read, so callers must cope with text that
// lacks the fields they look for.
std::string ProcField(pid_t pid, const char* pszFile)
{
    return ReadFileBytes(fs::path("/proc") / std::to_string(pid) / pszFile);
}

// The renderer's workers that pidParent started and that still run.
std::vector<pid_t> WorkersOf(pid_t pidParent)
{
    std::vector<pid_t> rgpid;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        std::string strName = entry.path().filename().string();
        // Processes are the all-digit names in /proc; skipping the rest, such as "self", also
        // keeps stol from throwing on a name that is no number.
        if (strName.find_first_not_of("0123456789") != std::string::npos)
            continue;
        pid_t pid = (pid_t)std::stol(strName);
        // "pid (comm) state ppid ...": comm may hold spaces, so from the last ')'.
        std::string strStat = ProcField(pid, "stat");
        // With "42 (a) b) S 7 ..." the last ')' is the one after b, so the scan reads state S and
        // parent 7; the first ')' would give "b" as the state.
        size_t i = strStat.rfind(')');
        char chState = 0;
        long nParent = 0;
        if (i == std::string::npos || sscanf(strStat.c_str() + i + 1, " %c %ld", &chState, &nParent) != 2)
            continue;
        // The arguments in cmdline each end in a NUL byte, so searching for "--worker" with its
        // NUL does not match a longer option such as "--workers". The NUL is added as a char
        // because a string built from a literal would stop before it.
        std::string strCommand = ProcField(pid, "cmdline");
        if (nParent == pidParent && chState != 'Z' &&
            strCommand.find(std::string("--worker") + '\0') != std::string::npos)
            rgpid.push_back(pid);
    }
    return rgpid;
}

// A zombie counts as ended: it has stopped running and only waits for its parent to collect it.
// The state letter stands two places after the last ')', past one space.
bool IsAlive(pid_t pid)
{
    std::string strStat = ProcField(pid, "stat");
    size_t i = strStat.rfind(')');
    return i != std::string::npos && i + 2 < strStat.size() && strStat[i + 2] != 'Z';
}

// Adds to the process fixture what tests of a running sweep need: starting one in the background,
// waiting for it to reach a state, and looking for what it left behind.
class SweepFolderTest : public RenderProcessTest {
protected:
    // Polls, within msBound and the test's time, until fn holds.
    template <typename Fn>
    bool PollUntil(Fn fn, int msBound)
    {
        auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(msBound);
        // fn is tried before the clock is looked at, so a condition that already holds succeeds
        // even with no time left. It runs again about every 5 ms, so it may refresh variables it
        // captured, as the test that kills a sweep relies on.
        while (!fn()) {
            if (std::chrono::steady_clock::now() > tEnd || TimeLeft().count() <= 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // A long sweep started in the background: the default space, 1296 cases.
    bool StartLongSweep(StartedProcess* pProcess, const fs::path& out, const std::vector<std::string>& rgstrMore)
    {
        // In a build with LeakSanitizer this keeps the list of matched suppressions off stderr;
        // other builds ignore it.
        ProcessOptions options;
        options.rgstrSet.push_back("LSAN_OPTIONS=print_suppressions=0");
        // Returns once the process is started, not when the sweep is done; the caller has to wait
        // for it through pProcess.
        return pProcess->Start(With({QV_RENDER_EXE, "--sweep", out.string(), "--jobs", "3"}, rgstrMore), options);
    }

    // The names beside the folders of the test: no staging folder or lock
    // is left once a sweep has ended.
    std::set<std::string> Hidden() const
    {
        // This sees only names directly in dir, so it suits tests whose output folder is dir/out.
        // The full-disk test sweeps one level deeper and lists that folder itself.
        std::set<std::string> set;
        for (const std::string& str : DirEntries())
            if (str[0] == '.')
                set.insert(str);
        return set;
    }
};

}  // namespace

TEST_F(SweepFolderTest, APlantedLinkIsRefusedOrReplacedNeverWrittenThrough)
{
    struct Case {
        std::string strName;
        std::vector<std::string> rgstrSpace;
    };
    // The part file gets the larger space because it belongs to sweeps that use workers; the small
    // space runs in one process and would not touch that name.
    for (const Case& c : std::vector<Case>{{"case-0001.png", c_rgstrSmall},
                                           {"sweep.jsonl", c_rgstrSmall},
                                           {"index.html", c_rgstrSmall},
                                           {"sweep-part-0.jsonl", c_rgstrWorkers}}) {
        SCOPED_TRACE(c.strName);
        fs::path out = dir / "out", victim = dir / "victim";
        fs::remove_all(out);
        fs::create_directories(out);
        WriteFileBytes(victim, "keep me");
        // A relative link resolves from the folder it lies in, so "../victim" inside out names
        // dir/victim, a file outside the sweep's folder.
        fs::create_symlink("../victim", out / c.strName);

        RenderRun run = Run(With({"--sweep", out.string(), "--jobs", "4"}, c.rgstrSpace));
        // Exit status 2 is a refusal before anything is written; the tests of failed writes expect
        // 1.
        EXPECT_TRUE(IsOneLineFailure(run, 2, c.strName));
        EXPECT_EQ(ReadFileBytes(victim), "keep me");
        // symlink_status looks at the link itself. A plain status would follow it to victim and
        // could not tell whether the link was still there.
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(out / c.strName)));

        // Forced, the link itself gives way to the sweep's file.
        run = Run(With({"--sweep", out.string(), "--jobs", "4", "--force"}, c.rgstrSpace));
        EXPECT_EQ(run.nExit, 0) << run.strErr;
        EXPECT_EQ(ReadFileBytes(victim), "keep me");
        fs::file_status status = fs::symlink_status(out / c.strName);
        // "sweep-part-" is 11 characters long. Part files are gone from a finished sweep, so that
        // name must not exist at all, while the other three must now be regular files.
        EXPECT_TRUE(c.strName.compare(0, 11, "sweep-part-") == 0 ? !fs::exists(status) : fs::is_regular_file(status));
        EXPECT_EQ(Hidden(), std::set<std::string>{});
    }
}

TEST_F(SweepFolderTest, BackslashesSeparateFoldersForEveryFile)
{
    // Both spaces are run because one process writes everything in the first, while workers write
    // in the second, and both must read the folder's name alike.
    for (const std::vector<std::string>& rgstrSpace : {c_rgstrSmall, c_rgstrWorkers}) {
        fs::remove_all(dir / "a");
        // The C++ literal "/a\\b" holds one backslash, so the folder asked for is b inside a.
        RenderRun run = Run(With({"--sweep", dir.string() + "/a\\b", "--jobs", "4", "--size", "200x200"}, rgstrSpace));
        ASSERT_EQ(run.nExit, 0) << run.strErr;
        // An exact set also shows that no file or folder with the backslash in its name was made
        // beside a.
        EXPECT_EQ(DirEntries(), std::set<std::string>{"a"});
        EXPECT_EQ(DirEntries(dir / "a"), std::set<std::string>{"b"});
        std::set<std::string> setNames = DirEntries(dir / "a" / "b");
        int cCases = rgstrSpace == c_rgstrSmall ? c_cSmall : 36;
        // One image per case plus sweep.jsonl and index.html: 8 + 2 = 10 names for the small
        // space, 36 + 2 = 38 for the other.
        EXPECT_EQ((int)setNames.size(), cCases + 2);
        EXPECT_EQ(setNames.count("sweep.jsonl"), 1u);
        EXPECT_EQ(setNames.count("case-0001.png"), 1u);
        EXPECT_EQ(CountNewlines(ReadFileBytes(dir / "a" / "b" / "sweep.jsonl")), cCases);
    }
}

TEST_F(SweepFolderTest, AKilledSweepTakesItsWorkersAndLeavesTheOldSweepWhole)
{
    fs::path out = dir / "out";
    ASSERT_EQ(Run(With({"--sweep", out.string()}, c_rgstrSmall)).nExit, 0);
    std::map<std::string, std::string> mapOld = Snapshot(out);
    ASSERT_EQ((int)mapOld.size(), c_cSmall + 2);

    StartedProcess sweep;
    ASSERT_TRUE(StartLongSweep(&sweep, out, {})) << sweep.Error();
    pid_t pid = sweep.Pid();
    // Mid-way: workers run and have written images where the sweep stages.
    std::vector<pid_t> rgpidWorkers;
    bool fMidWay = PollUntil(
        [&] {
            // The list is kept outside the lambda, since once the parent is dead its workers get
            // another parent and WorkersOf(pid) could no longer find them.
            rgpidWorkers = WorkersOf(pid);
            // The staging folder's name is not assumed: any folder beside out that holds the first
            // image counts.
            for (const std::string& str : DirEntries())
                if (str != "out" && fs::is_directory(dir / str) && fs::exists(dir / str / "case-0001.png"))
                    return !rgpidWorkers.empty();
            return false;
        },
        30000);
    // Sent even when the poll failed, and before the assertion on fMidWay, which would leave the
    // test with the sweep still running. SIGKILL cannot be caught, so the sweep gets no chance to
    // stop its workers or tidy up.
    kill(pid, SIGKILL);
    ProcessRun run = sweep.Wait(10000);
    ASSERT_TRUE(fMidWay) << "no worker wrote an image";
    EXPECT_EQ(run.nSignal, SIGKILL) << run.strErr;
    // Workers started after the look are the parent's too.
    EXPECT_TRUE(PollUntil(
        [&] {
            for (pid_t pidWorker : rgpidWorkers)
                if (IsAlive(pidWorker))
                    return false;
            return true;
        },
        3000))
        << "a worker outlived its sweep by 3 s";
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the bytes of the images on a
    // mismatch.
    EXPECT_TRUE(Snapshot(out) == mapOld) << "the folder no longer holds the old sweep";

    // The next sweep puts right what the killed one left.
    RenderRun runNext = Run(With({"--sweep", out.string(), "--no-images"}, c_rgstrSmall));
    ASSERT_EQ(runNext.nExit, 0) << runNext.strErr;
    // The new sweep has no images, so an exact set of two names shows that the eight old images
    // went with the old sweep instead of being merged in.
    EXPECT_EQ(DirEntries(out), (std::set<std::string>{"sweep.jsonl", "index.html"}));
    EXPECT_EQ(Hidden(), std::set<std::string>{});
}

TEST_F(SweepFolderTest, ASecondSweepIntoTheSameFolderIsRefusedAndNothingMixes)
{
    fs::path out = dir / "out";
    StartedProcess first;
    ASSERT_TRUE(StartLongSweep(&first, out, {"--no-images"})) << first.Error();
    // The second sweep must start while the first is at work, and a live worker is the sign of
    // that. The result is asserted only after the first sweep has been waited for.
    bool fRunning = PollUntil([&] { return !WorkersOf(first.Pid()).empty(); }, 30000);
    RenderRun second = Run(With({"--sweep", out.string()}, c_rgstrSmall));
    ProcessRun run = first.Wait((int)TimeLeft().count());
    ASSERT_TRUE(fRunning) << "the first sweep started no worker";
    EXPECT_TRUE(IsOneLineFailure(second, 2, "another sweep"));
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    // The survivor's lines are all of its own space: 1296 cases of 1000 x 1000.
    std::vector<std::string> rgstrLines = SplitLines(ReadFileBytes(out / "sweep.jsonl"));
    ASSERT_EQ(rgstrLines.size(), 1296u);
    // The second sweep asks for 300x300, so a line of its own in this file would lack the text
    // looked for here.
    for (size_t i = 0; i < rgstrLines.size(); i++)
        ASSERT_NE(rgstrLines[i].find("\"size\":[1000,1000]"), std::string::npos) << i;
    EXPECT_EQ(DirEntries(out), (std::set<std::string>{"sweep.jsonl", "index.html"}));
    EXPECT_EQ(Hidden(), std::set<std::string>{});
}

// A full disk fails a write in every worker at once: the sweep says so on
// one line and leaves the old sweep as it was.
TEST_F(SweepFolderTest, AFullDiskIsOneLineAndTheOldSweepStays)
{
    fs::path disk = dir / "disk";
    fs::create_directories(disk);
    // Mounting needs privileges that root in a container may lack, hence a skip and not a failure.
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=400k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << strerror(errno);
    fs::path out = disk / "out";
    RenderRun run = Run(With({"--sweep", out.string(), "--no-images"}, c_rgstrWorkers));
    std::map<std::string, std::string> mapOld;
    // If the first sweep fails, mapOld stays empty and the assertion after the unmount reports it.
    if (run.nExit == 0) {
        mapOld = Snapshot(out);
        // 36 images of 1000 x 1000 do not fit in what is left.
        run = Run(With({"--sweep", out.string(), "--jobs", "6", "--size", "1000x1000"}, c_rgstrWorkers));
    }
    // What is on the disk must be read before the unmount, because a tmpfs loses its contents with
    // it. The checks wait until after it, so that a failed assertion cannot leave the disk
    // mounted.
    std::set<std::string> setLeft = DirEntries(disk);
    std::map<std::string, std::string> mapAfter = Snapshot(out);
    umount2(disk.c_str(), MNT_DETACH);
    ASSERT_FALSE(mapOld.empty()) << "the first sweep failed: " << run.strErr;
    // The path in the message must begin with the folder the user named, not with the one the
    // sweep stages in.
    EXPECT_TRUE(IsOneLineFailure(run, 1, "cannot write '" + out.string() + "/"));
    EXPECT_EQ(run.strErr.find("libpng"), std::string::npos) << run.strErr;
    EXPECT_TRUE(mapAfter == mapOld);
    EXPECT_EQ(setLeft, std::set<std::string>{"out"});
}

TEST_F(SweepFolderTest, AFileSizeLimitIsOneLineAndTheOldSweepStays)
{
    fs::path out = dir / "out";
    ASSERT_EQ(Run(With({"--sweep", out.string(), "--no-images"}, c_rgstrWorkers)).nExit, 0);
    std::map<std::string, std::string> mapOld = Snapshot(out);
    RenderLaunch launch;
    // The colon with nothing after it sets the soft limit alone. The limit holds for each file,
    // not for their sum, and child processes inherit it, so it reaches the workers. It also needs
    // no mount, unlike the full disk.
    launch.rgstrUnder = {"prlimit", "--fsize=20000:", "--"};
    RenderRun run = Run(With({"--sweep", out.string(), "--jobs", "6", "--size", "1000x1000"}, c_rgstrWorkers), launch);
    EXPECT_TRUE(IsOneLineFailure(run, 1, "cannot write '" + out.string() + "/"));
    EXPECT_TRUE(Snapshot(out) == mapOld);
    // Nothing but out may remain, so a staging folder left by the failed sweep would show here.
    EXPECT_EQ(DirEntries(), std::set<std::string>{"out"});
}

TEST_F(SweepFolderTest, AWorkerKeepsToTheFolderRules)
{
    fs::path out = dir / "out";
    fs::create_directories(out);
    WriteFileBytes(out / "notes.txt", "mine");
    // The worker is started by hand, with no parent sweep to check the folder first, so it must
    // refuse a file it does not know by itself.
    RenderRun run = Run(With({"--sweep", out.string(), "--worker", "0:0-8"}, c_rgstrSmall));
    EXPECT_TRUE(IsOneLineFailure(run, 2, "notes.txt"));
    EXPECT_EQ(DirEntries(out), std::set<std::string>{"notes.txt"});
    // A worker also must not create the folder: a missing one is refused and stays missing.
    run = Run(With({"--sweep", (dir / "missing").string(), "--worker", "0:0-8"}, c_rgstrSmall));
    EXPECT_TRUE(IsOneLineFailure(run, 2, "missing"));
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(SweepFolderTest, ADanglingLinkForAnOutputGetsItsFile)
{
    // Each pair is an option and the bytes its output must begin with: "BM" for a bitmap, the
    // opening of the JSON for a report.
    for (const std::vector<std::string>& rgstr :
         std::vector<std::vector<std::string>>{{"-o", "BM"}, {"--report", "{\"settings\""}}) {
        SCOPED_TRACE(rgstr[0]);
        fs::remove_all(dir / "sub");
        // Removes the link itself, not what it names, so the second round can plant it again over
        // an empty sub.
        fs::remove(dir / "link");
        fs::create_directories(dir / "sub");
        fs::create_symlink("sub/target", dir / "link");
        RenderRun run = Run({rgstr[0], PathOf("link")});
        ASSERT_EQ(run.nExit, 0) << run.strErr;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "link")));
        EXPECT_EQ(ReadFileBytes(dir / "sub" / "target").compare(0, rgstr[1].size(), rgstr[1]), 0);
    }
}

TEST_F(SweepFolderTest, ACompareOverlayReplacesALinkAndNoEmptyFolderStays)
{
    fs::path a = dir / "a", b = dir / "b";
    ASSERT_EQ(Run(With({"--sweep", a.string()}, c_rgstrSmall)).nExit, 0);
    fs::copy(a, b);
    // Every case of b's differs in its face, a GDI answer.
    std::string strLines = ReadFileBytes(b / "sweep.jsonl");
    // The text searched for is 8 characters long, so i + 8 is the first character of the value:
    // "face":"Ab" becomes "face":"xAb". The search goes on from i + 1, past the match just
    // changed, so the loop ends.
    for (size_t i = strLines.find("\"face\":\""); i != std::string::npos; i = strLines.find("\"face\":\"", i + 1))
        strLines.insert(i + 8, "x");
    WriteFileBytes(b / "sweep.jsonl", strLines);

    WriteFileBytes(dir / "victim", "keep me");
    // The overlays for diff.html go into diff_files beside it; making that folder beforehand lets
    // a link wait under the first overlay's name.
    fs::create_directories(dir / "diff_files");
    fs::create_symlink("../victim", dir / "diff_files" / "overlay-1.png");
    RenderRun run = Run({"--compare", a.string(), b.string(), "--html", PathOf("diff.html")});
    // Status 1 here means that differences were found, not that the comparison failed.
    EXPECT_EQ(run.nExit, 1) << run.strErr;
    EXPECT_EQ(ReadFileBytes(dir / "victim"), "keep me");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "diff_files" / "overlay-1.png")));
    // A PNG file begins with one non-text byte and then the letters PNG, so the comparison starts
    // at offset 1.
    EXPECT_EQ(ReadFileBytes(dir / "diff_files" / "overlay-1.png").compare(1, 3, "PNG"), 0);

    // Images that make no overlay (one is no picture) leave no folder.
    for (int i = 1; i <= c_cSmall; i++) {
        char sz[32];
        snprintf(sz, sizeof(sz), "case-%04d.png", i);
        // Only b's images are spoiled; a's stay readable, so every pair has one side that cannot
        // be decoded.
        WriteFileBytes(b / sz, "not a picture");
    }
    run = Run({"--compare", a.string(), b.string(), "--html", PathOf("other.html")});
    EXPECT_EQ(run.nExit, 1) << run.strErr;
    // The page must still be written when there are no overlays; only their folder is left out.
    EXPECT_TRUE(fs::exists(dir / "other.html"));
    EXPECT_FALSE(fs::exists(dir / "other_files"));
}

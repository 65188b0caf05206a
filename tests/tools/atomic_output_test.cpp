// SPDX-License-Identifier: GPL-2.0-or-later
// The document reaches a regular output file whole or not at all: it is
// written beside the target, without a name or under a temporary one, and
// put over it when complete. Interrupted, failing and concurrent runs never
// leave a broken document under the target's name, nor their temporary files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "tool_test_support.h"

namespace {

namespace fs = std::filesystem;

// What a folder holds, by name.
std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// A remote of many codes: its document (about 100 kB) and its messages
// with -d3 (several times the size of a pipe) are large.
std::string big_config() {
  std::string text =
      "begin remote\n name Big\n bits 16\n flags SPACE_ENC|CONST_LENGTH\n"
      " header 9000 4500\n one 560 1690\n zero 560 560\n ptrail 560\n"
      " pre_data_bits 16\n pre_data 0x20DF\n gap 108000\n begin codes\n";
  for (int k = 0; k < 200; ++k)
    text +=
        "  KEY_" + std::to_string(k) + " 0x" + std::to_string(1000 + k) + "\n";
  return text + " end codes\nend remote\n";
}

constexpr const char* kPrevious = "the previous document\n";

// A folder with the configuration (in.conf) and a previous document
// (out.xml).
struct Target {
  tt::TempDir dir;
  std::string conf = dir / "in.conf";
  std::string out = dir / "out.xml";
  Target() {
    tt::write_file(conf, big_config());
    tt::write_file(out, kPrevious);
  }
  // The folder holds nothing but the configuration and the document.
  void expect_no_temporary() const {
    EXPECT_EQ(names_in(dir.path()),
              (std::set<std::string>{"in.conf", "out.xml"}));
  }
};

// Whether process pid has a file in dir open other than except: the
// document being written, under a temporary name or without one.
bool writes_into(pid_t pid, const std::string& dir, const std::string& except) {
  std::error_code ec;
  for (const auto& entry :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::string target = fs::read_symlink(entry.path(), ec).string();
    if (target.rfind(dir + "/", 0) == 0 && target != except) return true;
  }
  return false;
}

// Waits until cond holds; false after a minute.
template <typename Cond>
bool wait_for(Cond cond) {
  auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// tavrel with -d3 in a process group of its own, its standard error into
// a pipe. The messages of the parse are read; then the pipe is left full:
// tavrel blocks on the messages of its renderings, with the document half
// written. Returns its pid; *err_fd is the pipe's read end, to close once
// the run is over.
pid_t start_blocked(const Target& s, int* err_fd) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    execl(TAVREL_BIN, TAVREL_BIN, "-d3", "-o", s.out.c_str(), s.conf.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);
  close(fds[1]);
  *err_fd = fds[0];
  std::string err;
  char buf[4096];
  for (ssize_t n; err.find("config file read\n") == std::string::npos &&
                  (n = read(fds[0], buf, sizeof buf)) > 0;)
    err.append(buf, static_cast<size_t>(n));
  return pid;
}

}  // namespace

TEST(AtomicOutput, InterruptedRunLeavesThePreviousFile) {
  struct Case {
    const char* how;
    int sig;
    bool group;  // to the process group (a terminal's ^C), or to tavrel
  } cases[] = {
      {"SIGTERM", SIGTERM, false},
      {"SIGINT to the group", SIGINT, true},
      {"SIGHUP to the group", SIGHUP, true},
      // Nothing can be removed then: the document has no name yet.
      {"SIGKILL", SIGKILL, false},
  };
  for (const Case& c : cases) {
    Target s;
    int err_fd = -1;
    pid_t pid = start_blocked(s, &err_fd);
    ASSERT_GT(pid, 0);
    // Writing has begun: a file open in the folder (a temporary file, or
    // one without a name), or (written in place) the previous document
    // gone.
    bool writing = wait_for([&] {
      return writes_into(pid, s.dir.path(), s.conf) ||
             names_in(s.dir.path()).size() > 2 ||
             tt::read_file(s.out) != kPrevious;
    });
    EXPECT_TRUE(writing) << c.how;
    kill(c.group ? -pid : pid, c.sig);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << c.how;
    // The process that wrote is gone too.
    EXPECT_TRUE(wait_for([&] { return kill(-pid, 0) != 0; })) << c.how;
    close(err_fd);
    EXPECT_EQ(tt::read_file(s.out), kPrevious) << c.how;
    s.expect_no_temporary();
  }
}

TEST(AtomicOutput, FileSizeLimit) {
  // Past RLIMIT_FSIZE the writer gets SIGXFSZ and dies of it; with that
  // signal ignored, the write fails and the run reports it.
  struct Case {
    const char* script;
    int status;
    std::string err;
  } cases[] = {
      {"ulimit -c 0; ulimit -f 16; exec \"$T\" -o \"$1\" \"$2\"", -1, ""},
      {"trap '' XFSZ; ulimit -f 16; exec \"$T\" -o \"$1\" \"$2\"", 1,
       "Cannot write OUT: File too large, exiting.\n"},
  };
  for (Case& c : cases) {
    Target s;
    tt::Run run = tt::shell(c.script, {s.out, s.conf});
    EXPECT_EQ(run.status, c.status) << c.script;
    if (!c.err.empty()) c.err.replace(c.err.find("OUT"), 3, s.out);
    EXPECT_EQ(run.err, c.err) << c.script;
    EXPECT_EQ(tt::read_file(s.out), kPrevious) << c.script;
    s.expect_no_temporary();
  }
}

TEST(AtomicOutput, ConcurrentRunsLeaveOneCompleteDocument) {
  // Runs of two configurations, whose documents differ in length, write
  // the same file at once: it ends as one of the two documents, whole.
  Target s;
  std::string small = s.dir / "small.conf";
  tt::write_file(small, tt::read_file(tt::example("nec-tv.lircd.conf")));
  std::set<std::string> expected;
  for (const std::string& conf : {s.conf, small}) {
    tt::Run alone = tt::tavrel({"-o", "-", conf});
    ASSERT_EQ(alone.status, 0);
    expected.insert(tt::masked(alone.out));
  }
  for (int round = 0; round < 4; ++round) {
    tt::Run runs = tt::shell(
        "s=0; p=; for i in $(seq 8); do for c in \"$2\" \"$3\"; do"
        " \"$T\" -o \"$1\" \"$c\" 2>/dev/null & p=\"$p $!\"; done; done;"
        " for i in $p; do wait $i || s=1; done; exit $s",
        {s.out, s.conf, small});
    EXPECT_EQ(runs.status, 0);
    EXPECT_EQ(expected.count(tt::masked(tt::read_file(s.out))), 1u)
        << "round " << round;
    EXPECT_EQ(names_in(s.dir.path()),
              (std::set<std::string>{"in.conf", "small.conf", "out.xml"}));
  }
  bool available = false;
  bool ok = tt::well_formed(tt::read_file(s.out), &available);
  if (available) {
    EXPECT_TRUE(ok);
  }
}

TEST(AtomicOutput, UnwritableFolderOrFile) {
  // Run as an ordinary user (root is dropped to nobody): a folder that
  // takes no new file gets a new document only in place of an existing,
  // writable file, as before; a file that may not be written is not
  // replaced, even in a writable folder.
  const char* script =
      "if [ \"$(id -u)\" = 0 ]; then"
      " exec setpriv --reuid=65534 --regid=65534 --clear-groups"
      " \"$T\" -o \"$1\" \"$2\"; fi; exec \"$T\" -o \"$1\" \"$2\"";
  struct Case {
    const char* what;
    mode_t folder, file;  // file 0: none
    int status;
    bool created;
  } cases[] = {
      {"closed folder, no file", 0555, 0, 1, false},
      {"closed folder, writable file", 0555, 0666, 0, true},
      {"open folder, read-only file", 0777, 0444, 1, false},
  };
  for (const Case& c : cases) {
    tt::TempDir dir;
    chmod(dir.path().c_str(), 0755);
    std::string conf = dir / "in.conf", folder = dir / "out";
    std::string out = folder + "/out.xml";
    tt::write_file(conf, tt::read_file(tt::example("nec-tv.lircd.conf")));
    chmod(conf.c_str(), 0644);
    mkdir(folder.c_str(), 0755);
    if (c.file) {
      tt::write_file(out, kPrevious);
      chmod(out.c_str(), c.file);
    }
    chmod(folder.c_str(), c.folder);
    tt::Run run = tt::shell(script, {out, conf});
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(run.status, c.status) << c.what;
    EXPECT_EQ(run.err, c.status == 0
                           ? "XML export " + out + " successfully created.\n"
                           : "Cannot open " + out + " for writing, exiting.\n")
        << c.what;
    std::string text = tt::exists(out) ? tt::read_file(out) : "";
    if (c.created) {
      EXPECT_EQ(text.rfind("<lircremotes ", 0), 0u) << c.what;
    } else {
      EXPECT_EQ(text, c.file ? kPrevious : "") << c.what;
    }
    EXPECT_EQ(names_in(folder).size(), c.file ? 1u : 0u) << c.what;
  }
}

TEST(AtomicOutput, SymbolicLinksNameTheFileReplaced) {
  // The file a link names (through a chain, or not there yet) gets the
  // document, in its own folder; the links stay links.
  struct Case {
    const char* what;
    bool exists;
    bool chain;
  } cases[] = {
      {"link to a file", true, false},
      {"link to a link to a file", true, true},
      {"link to no file yet", false, false},
  };
  for (const Case& c : cases) {
    tt::TempDir dir;
    std::string conf = dir / "in.conf";
    tt::write_file(conf, tt::read_file(tt::example("nec-tv.lircd.conf")));
    mkdir((dir / "sub").c_str(), 0755);
    if (c.exists) tt::write_file(dir / "sub/real.xml", kPrevious);
    std::string link = dir / "link.xml";
    if (c.chain) {
      ASSERT_EQ(symlink("sub/real.xml", (dir / "mid.xml").c_str()), 0);
      ASSERT_EQ(symlink("mid.xml", link.c_str()), 0);
    } else {
      ASSERT_EQ(symlink("sub/real.xml", link.c_str()), 0);
    }
    tt::Run run = tt::tavrel({"-o", link, conf});
    EXPECT_EQ(run.status, 0) << c.what;
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.what;
    EXPECT_EQ(tt::read_file(dir / "sub/real.xml").rfind("<lircremotes ", 0), 0u)
        << c.what;
    EXPECT_EQ(names_in(dir / "sub"), std::set<std::string>{"real.xml"});
    EXPECT_EQ(names_in(dir.path()).size(), c.chain ? 4u : 3u) << c.what;
  }
}

TEST(AtomicOutput, ModeOfTheFileOrOfANewOne) {
  struct Case {
    const char* umask;
    mode_t before;  // 0: no file yet
    mode_t after;
  } cases[] = {
      {"022", 0, 0644},
      {"077", 0, 0600},
      {"022", 0640, 0640},
      {"077", 0664, 0664},
  };
  for (const Case& c : cases) {
    tt::TempDir dir;
    std::string conf = dir / "in.conf", out = dir / "out.xml";
    tt::write_file(conf, tt::read_file(tt::example("nec-tv.lircd.conf")));
    if (c.before) {
      tt::write_file(out, kPrevious);
      chmod(out.c_str(), c.before);
    }
    tt::Run run = tt::shell(
        std::string("umask ") + c.umask + "; exec \"$T\" -o \"$1\" \"$2\"",
        {out, conf});
    EXPECT_EQ(run.status, 0);
    struct stat st;
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.after)
        << "umask " << c.umask << ", before " << std::oct << c.before;
  }
}

TEST(AtomicOutput, StandardOutputAndFifosAreWrittenDirectly) {
  tt::TempDir dir;
  std::string conf = dir / "in.conf";
  tt::write_file(conf, tt::read_file(tt::example("nec-tv.lircd.conf")));
  // /dev/stdout names the open file: it is written, not replaced.
  std::string out = dir / "stdout.xml";
  tt::write_file(out, "");
  struct stat before, after;
  ASSERT_EQ(stat(out.c_str(), &before), 0);
  tt::RunOptions to_file;
  to_file.stdout_path = out;
  tt::Run run = tt::tavrel({"-o", "/dev/stdout", conf}, to_file);
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(stat(out.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(tt::read_file(out).rfind("<lircremotes ", 0), 0u);
  // A FIFO gets the document through; nothing is made beside it.
  std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  tt::Run through = tt::shell(
      "cat \"$1\" > \"$3\" & \"$T\" -o \"$1\" \"$2\";"
      " s=$?; wait; exit $s",
      {fifo, conf, dir / "read.xml"});
  EXPECT_EQ(through.status, 0);
  EXPECT_EQ(tt::read_file(dir / "read.xml").rfind("<lircremotes ", 0), 0u);
  EXPECT_EQ(
      names_in(dir.path()),
      (std::set<std::string>{"in.conf", "stdout.xml", "fifo", "read.xml"}));
}

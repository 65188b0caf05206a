// Fuzz target: the whole export on arbitrary configuration text, in
// process. The text is parsed by the LIRC library exactly as tavrel loads a
// file; a configuration that loads is exported by the driver's xml_export
// (rendering, decoding, Pronto lines, document) into an in-memory file, and
// the document must then be well-formed XML. Anything the run would end on
// with its one-line error (a rejected file, a file without remotes) simply
// ends the input here.
#include <fcntl.h>
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The LIRC header uses FILE without declaring it.
// clang-format off
#include <lirc/config_file.h>
// clang-format on

#include "lirc_adapter.h"
#include "settings.h"
#include "xml_check.h"
#include "xml_export.h"

namespace {

// Path the configuration is loaded under, in an empty directory of its
// own, so that relative include directives find nothing.
std::string configName;

int documentFd = -1;

std::string readDocument() {
  std::string doc;
  char buf[1 << 14];
  off_t offset = 0;
  for (ssize_t n; (n = ::pread(documentFd, buf, sizeof buf, offset)) > 0;
       offset += n)
    doc.append(buf, static_cast<size_t>(n));
  return doc;
}

// The configuration text as a stream; an empty text reads as an empty file.
std::FILE* openText(const uint8_t* data, size_t size) {
  if (size == 0) return std::fopen("/dev/null", "r");
  return fmemopen(const_cast<uint8_t*>(data), size, "r");
}

// The driver reads each configuration in a child process first, to see
// whether the LIRC library dies on it. In that child the fuzzer's and the
// sanitizers' crash handling must not run, or the library's crash would be
// reported and saved as a finding of this target: the child dies quietly
// (by the signal, or with status 1 after a sanitizer report that goes
// nowhere), and the parent refuses the file as tavrel does.
void dieQuietly() { _exit(1); }

void quietChild() {
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    std::signal(sig, SIG_DFL);
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0)
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<long>(null)));
  __sanitizer_set_death_callback(dieQuietly);
}

}  // namespace

// The LIRC library does not free every text it keeps for a remote (the
// driver name, for one) in free_config; those are its own and not ours to
// report. tavrel never frees its remotes, so it is not affected.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:liblirc.so\n";
}

// The driver forks for every configuration, and a fork costs in the size
// of the process: a smaller quarantine of freed memory keeps it small
// (freed blocks are still poisoned and reused late).
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pthread_atfork(nullptr, nullptr, quietChild);
  char dir[] = "/tmp/tavrel-export-fuzz-XXXXXX";
  if (mkdtemp(dir) == nullptr) std::abort();
  configName = std::string(dir) + "/fuzz.lircd.conf";
  documentFd = memfd_create("tavrel-export-fuzz", MFD_CLOEXEC);
  if (documentFd < 0) std::abort();
  tavrel::debug = 0;
  tavrel::configfile = configName;
  tavrel::outputfilename = "/proc/self/fd/" + std::to_string(documentFd);
  tavrel::lirc_log_start(tavrel::debug);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* file = openText(data, size);
  if (file == nullptr) std::abort();
  tavrel::LoadResult loaded = tavrel::lirc_load(file, configName.c_str());
  std::fclose(file);
  if (loaded.parse_error || loaded.remotes == nullptr) {
    if (loaded.remotes) free_config(loaded.remotes);
    return 0;
  }
  tavrel::remotes = loaded.remotes;
  tavrel::xml_export();
  tavrel::remotes = nullptr;
  free_config(loaded.remotes);

  std::string doc = readDocument();
  std::string fault = vfuzz::xmlWellFormedError(doc);
  if (!fault.empty()) {
    std::fprintf(stderr, "export document is not well-formed: %s\n",
                 fault.c_str());
    std::abort();
  }
  return 0;
}

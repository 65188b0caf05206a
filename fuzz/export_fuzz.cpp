// Fuzz target: the whole export on arbitrary configuration text, in
// process. The text is parsed by the LIRC library exactly as tavrel loads a
// file; a configuration that loads is exported by the driver's xml_export
// (rendering, decoding, Pronto lines, document) into an in-memory file, and
// the document must then be valid against the shipped schema (libxml2).
// Anything the run would end on with its one-line error (a rejected file, a
// file without remotes) simply ends the input here.
//
// Only the texts with an include are read in the driver's probe child
// first, with its time limit; the known crash shapes are screened out in
// process (export_screen.h), and the rest are parsed without a fork, which
// makes the target many times faster.
#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// The LIRC header uses FILE without declaring it.
// clang-format off
#include <lirc/config_file.h>
// clang-format on

#include "export_screen.h"
#include "lirc_adapter.h"
#include "settings.h"
#include "xml_export.h"

namespace {

// Path the configuration is loaded under, in an empty directory of its
// own, so that relative include directives find nothing.
std::string configName;

int documentFd = -1;

// The schema's validation context, made once.
xmlSchemaValidCtxtPtr validation = nullptr;
// libxml2's messages about the document being checked.
std::string xmlMessages;

void keepXmlMessage(void*, const char* format, ...) {
  char buf[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (xmlMessages.size() < 4096) xmlMessages += buf;
}

std::string readDocument() {
  std::string doc;
  char buf[1 << 14];
  off_t offset = 0;
  for (ssize_t n; (n = ::pread(documentFd, buf, sizeof buf, offset)) > 0;
       offset += n)
    doc.append(buf, static_cast<size_t>(n));
  return doc;
}

// Parses the document and validates it against the schema; aborts (a
// finding) with libxml2's messages when it is not a valid document.
void checkDocument(const std::string& doc) {
  xmlMessages.clear();
  xmlDocPtr tree =
      xmlReadMemory(doc.data(), static_cast<int>(doc.size()), "export.xml",
                    nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
  int invalid = tree ? xmlSchemaValidateDoc(validation, tree) : -1;
  if (tree) xmlFreeDoc(tree);
  if (invalid != 0) {
    std::fprintf(stderr, "export document is not %s:\n%s",
                 tree ? "valid against the schema" : "well-formed",
                 xmlMessages.c_str());
    std::abort();
  }
}

void loadSchema() {
  xmlSetGenericErrorFunc(nullptr, keepXmlMessage);
  xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(TAVREL_SCHEMA);
  xmlSchemaPtr schema = parser ? xmlSchemaParse(parser) : nullptr;
  if (parser) xmlSchemaFreeParserCtxt(parser);
  if (schema) validation = xmlSchemaNewValidCtxt(schema);
  if (validation == nullptr) {
    std::fprintf(stderr, "cannot load the schema %s:\n%s\n", TAVREL_SCHEMA,
                 xmlMessages.c_str());
    std::abort();
  }
  xmlSchemaSetValidErrors(validation, keepXmlMessage, keepXmlMessage, nullptr);
}

// The configuration text as a stream; an empty text reads as an empty file.
std::FILE* openText(const uint8_t* data, size_t size) {
  if (size == 0) return std::fopen("/dev/null", "r");
  return fmemopen(const_cast<uint8_t*>(data), size, "r");
}

// The driver's probe child: there the fuzzer's and the sanitizers' crash
// handling must not run, or the library's crash would be reported and
// saved as a finding of this target: the child dies quietly (by the
// signal, or with status 1 after a sanitizer report that goes nowhere),
// and the parent refuses the file as tavrel does.
void dieQuietly() { _exit(1); }

void quietChild() {
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGALRM})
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

// A probe child is forked for some inputs, and a fork costs in the size of
// the process: a smaller quarantine of freed memory keeps it small (freed
// blocks are still poisoned and reused late).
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
  loadSchema();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  efuzz::Screen screen =
      efuzz::screen({reinterpret_cast<const char*>(data), size});
  if (screen == efuzz::Screen::kSkip) return 0;
  std::FILE* file = openText(data, size);
  if (file == nullptr) std::abort();
  tavrel::LoadResult loaded = tavrel::lirc_load(
      file, configName.c_str(), screen == efuzz::Screen::kProbe);
  std::fclose(file);
  if (loaded.parse_error || loaded.remotes == nullptr) {
    if (loaded.remotes) free_config(loaded.remotes);
    return 0;
  }
  tavrel::remotes = loaded.remotes;
  tavrel::xml_export();
  tavrel::remotes = nullptr;
  free_config(loaded.remotes);
  checkDocument(readDocument());
  return 0;
}

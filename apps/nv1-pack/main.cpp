// nv1-pack: builds the game's asset package from the content folder.
//   nv1-pack [--simulate] [--quiet] [--no-validate] CONTENT_DIR OUT_DIR
//   nv1-pack --contact-sheet DIR CONTENT_DIR
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/PackPipeline.h"
#include "apps/nv1-pack/anim/AnimLibrary.h"
#include "apps/nv1-pack/anim/ContactSheet.h"

// Returns 0 on success or after the help text, 1 when the work itself fails and 2 for a bad
// command line.
int main(int argc, char** argv) {
  nv1::pack::PackOptions options;
  bool quiet = false;
  std::vector<std::string> positional;
  std::string contactSheets;
  for (int i = 1; i < argc; ++i) {
    // As the last argument, without a folder after it, this option fails the test and ends up in
    // the unknown option branch below.
    if (std::strcmp(argv[i], "--contact-sheet") == 0 && i + 1 < argc) contactSheets = argv[++i];
    else if (std::strcmp(argv[i], "--simulate") == 0) options.simulate = true;
    else if (std::strcmp(argv[i], "--quiet") == 0) quiet = true;
    else if (std::strcmp(argv[i], "--no-validate") == 0) options.validate = false;
    else if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: nv1-pack [--simulate] [--quiet] [--no-validate] CONTENT_DIR OUT_DIR\n"
                  "  builds the asset package from CONTENT_DIR into OUT_DIR\n"
                  "  --simulate     writes a simulated build that reads content files in place\n"
                  "  --no-validate  skips the game-content rules (for small test fixtures)\n"
                  "       nv1-pack --contact-sheet DIR CONTENT_DIR\n"
                  "  draws every generated animation at a few frames into PNG sheets in DIR\n");
      return 0;
    } else if (argv[i][0] == '-') {
      // Must come after the known options, since it catches whatever else starts with a dash. A
      // folder with such a name has to be written as "./-name".
      std::fprintf(stderr, "nv1-pack: unknown option %s\n", argv[i]);
      return 2;
    } else {
      positional.emplace_back(argv[i]);
    }
  }
  // This mode returns before the pipeline is reached, so --simulate and --no-validate are accepted
  // but have no effect here.
  if (!contactSheets.empty()) {
    if (positional.size() != 1) {
      std::fprintf(stderr, "usage: nv1-pack --contact-sheet DIR CONTENT_DIR\n");
      return 2;
    }
    // Loading and drawing report failure by exception, unlike the pipeline below, whose outcome is
    // read from its result.
    try {
      const auto library = nv1::pack::anim::AnimLibrary::Load(std::filesystem::path(positional[0]) / "anim");
      const int sheets = nv1::pack::anim::ContactSheet::Write(library, contactSheets);
      if (!quiet) std::printf("nv1-pack: wrote %d contact sheets to %s\n", sheets, contactSheets.c_str());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "nv1-pack: error: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  if (positional.size() != 2) {
    std::fprintf(stderr, "usage: nv1-pack [--simulate] [--quiet] [--no-validate] CONTENT_DIR OUT_DIR\n");
    return 2;
  }
  options.content = positional[0];
  options.out = positional[1];
  nv1::pack::PackResult result = nv1::pack::PackPipeline::Run(options);
  if (!result.ok) {
    std::fprintf(stderr, "nv1-pack: error: %s\n", result.error.c_str());
    return 1;
  }
  if (!quiet)
    for (const std::string& line : result.report) std::printf("nv1-pack: %s\n", line.c_str());
  // Warnings go to stderr even with --quiet, which silences only the normal output. After a failed
  // run just the error is printed.
  for (const std::string& line : result.warnings) std::fprintf(stderr, "nv1-pack: warning: %s\n", line.c_str());
  return 0;
}

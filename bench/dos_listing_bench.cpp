// Benchmark of directory listings: folders of 1,000, 10,000 and 100,000 long names (each an
// alias) and of as many 8.3 names. Opening the file dialog's list in a folder the program has not
// listed before is set against a plain readdir and stat loop over the same folder, and the long
// folder against the 8.3 one; then the same list once more (the listing kept) and the check
// whether a typed name exists, in milliseconds. The first opening of the file dialog on a folder
// (drawn, listed with "*.*", closed by the key that is already waiting) is set against readdir
// alone. A search that matches a few names in a folder of long names whose aliases' places 8.3
// names hold in part is set against readdir and stat. Other folder sizes may be given as arguments.
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_pairs.h"
#include "files/internal/files_internal.h"
#include "platform/platform.h"
#include "support/fake_backend.h"
#include "support/temp_dir.h"
#include "ui/basics.h"

namespace {

void MakeFolder(const std::string& path, int files, const char* name_format, int first = 1) {
  mkdir(path.c_str(), 0755);
  char name[64];
  for (int i = first; i < first + files; ++i) {
    std::snprintf(name, sizeof name, name_format, i);
    FILE* file = std::fopen((path + "/" + name).c_str(), "w");
    if (file != nullptr) std::fclose(file);
  }
}

// The floor: every entry's name read and the entry stat'ed, as any program that lists a folder
// with sizes and dates does.
void ReadAndStat(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  std::size_t found = 0;
  std::string full;
  while (const dirent* item = readdir(dir)) {
    full = path + "/" + item->d_name;
    struct stat info;
    if (stat(full.c_str(), &info) == 0) ++found;
  }
  closedir(dir);
  if (found == 0) std::puts("nothing found");
}

// The floor of the dialog: every entry's name read, nothing else.
void ReadNames(const std::string& path) {
  DIR* dir = opendir(path.c_str());
  std::size_t found = 0;
  while (const dirent* item = readdir(dir)) found += item->d_name[0] != 0;
  closedir(dir);
  if (found == 0) std::puts("nothing found");
}

// The file dialog opened on the root of a drive not listed before, as a click on its button
// leaves it, and closed with Esc.
void OpenFileDialog(const char* drive) {
  DosReset();
  FakeBackend backend;
  backend.answer_keys_with_esc = true;
  std::string letter = drive, directory, file_name, full_path;
  int chosen_row = 0;
  DrawFileDialog(100, 150, 200, 100, letter);
  RunFileDialog(100, 150, 200, 100, full_path, file_name, letter, directory, chosen_row);
}

// The dialog's list of a folder not listed before: the kept listings are forgotten first.
void OpenDialogList(const char* drive, bool forget, const char* pattern = "*.BIB") {
  if (forget) DosReset();
  DirectoryListing names;
  if (ListDirectory(std::string(drive) + ":\\" + pattern, kDirectoryAttribute, names) == 0)
    std::puts("empty list");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes = {1000, 10000, 100000};
  if (argc > 1) sizes.clear();
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  TempDir dir("lxbench-listing");
  SetScreenMode(ScreenMode::kGraphics);
  std::printf("directory listings, alternating runs\n");
  PrintPairHeader("case", "floor");
  for (int files : sizes) {
    const std::string long_folder = dir.File("long" + std::to_string(files));
    const std::string short_folder = dir.File("short" + std::to_string(files));
    MakeFolder(long_folder, files, "Vokabeln Lektion %06d.bib");
    MakeFolder(short_folder, files, "L%07d.BIB");
    // The long names once more, with 8.3 names in half the places of the aliases of the widest
    // numbers they reach.
    const std::string held_folder = dir.File("held" + std::to_string(files));
    MakeFolder(held_folder, files, "Vokabeln Lektion %06d.bib");
    if (files >= 10000)
      MakeFolder(held_folder, std::min(files / 2, 45000), "VO~%05d.BIB", 10000);
    else
      MakeFolder(held_folder, files / 2, "VOK~%04d.BIB", 1000);
    setenv("LX_DRIVES", ("D=" + long_folder + ";E=" + short_folder + ";F=" + held_folder).c_str(),
           1);
    DosReset();
    const int runs = files >= 20000 ? 7 : 15;
    char label[96];

    std::snprintf(label, sizeof label, "%d long names: list / readdir+stat", files);
    PrintPair(label,
              TimePairs(
                  runs, [] { OpenDialogList("D", true); }, [&] { ReadAndStat(long_folder); }));
    std::snprintf(label, sizeof label, "%d 8.3 names: list / readdir+stat", files);
    PrintPair(label,
              TimePairs(
                  runs, [] { OpenDialogList("E", true); }, [&] { ReadAndStat(short_folder); }));
    std::snprintf(label, sizeof label, "%d long, half held: few hits / readdir+stat", files);
    PrintPair(label, TimePairs(
                         runs, [] { OpenDialogList("F", true, "VOKABE~?.BIB"); },
                         [&] { ReadAndStat(held_folder); }));
    std::snprintf(label, sizeof label, "%d long names: dialog opened / readdir", files);
    PrintPair(label, TimePairs(
                         runs, [] { OpenFileDialog("d"); }, [&] { ReadNames(long_folder); }));
    std::snprintf(label, sizeof label, "%d: long list / 8.3 list", files);
    PrintPair(label,
              TimePairs(
                  runs, [] { OpenDialogList("D", true); }, [] { OpenDialogList("E", true); }));

    OpenDialogList("D", true);
    double again_ms = Median({MillisecondsOf([] { OpenDialogList("D", false); }),
                              MillisecondsOf([] { OpenDialogList("D", false); }),
                              MillisecondsOf([] { OpenDialogList("D", false); })});
    double exists_ms = Median({MillisecondsOf([] { FileExists("D:\\NEU.BIB"); }),
                               MillisecondsOf([] { FileExists("D:\\VOKABE~1.BIB"); }),
                               MillisecondsOf([] { FileExists("D:\\NEU.BIB"); })});
    std::printf("%d long names: list again %.3f ms, typed name checked %.3f ms\n", files, again_ms,
                exists_ms);
  }
  return 0;
}

/*
 * Finds, reads, logs, saves and deletes the field maps that decide which fields an export writes,
 * for each transaction family in kFamilies. LoadMap is the main path. FindMap picks a file: a map
 * chosen by option first, then the family's CSV name, then its XML name. ReadMap then parses that
 * file as CSV or XML. A missing or unusable map falls back to the family's default list, and every
 * step is appended to the map log. Names are built from stems such as "qv837p", and lookups accept
 * other letter case. SaveMap and DeleteMap act on the XML name only.
 */
#include "export/map.h"

#include <cerrno>
#include <ctime>
#include <system_error>
#include <utility>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "export/map_file.h"
#include "logs/logs.h"
#include "ui/meter.h"
#include "ui/ui.h"

namespace ardentix {

namespace {

// Professional claims get the fixed ProfessionalDefaultList; institutional, dental and
// unrecognised claim types get every name in the catalogue.
FieldList Default837(std::string_view claim_type, const FieldCatalogue& catalogue) {
  if (ClaimKindFromType(claim_type) == ClaimKind::kProfessional) return ProfessionalDefaultList();
  return CatalogueNames(catalogue);
}

FieldList EveryCatalogueName(std::string_view, const FieldCatalogue& catalogue) {
  return CatalogueNames(catalogue);
}

// The families whose exports read maps. A family added later brings its
// catalogue through the caller; its default list comes from this table.
constexpr MapFamily kFamilies[] = {
    {"837", true, true, true, true, MapLogStyle::k837, &Default837},
    {"835", false, true, true, true, MapLogStyle::k835, &EveryCatalogueName},
    {"277", false, false, false, false, MapLogStyle::kNone, &EveryCatalogueName},
    {"271", false, false, false, false, MapLogStyle::kNone, &EveryCatalogueName},
};

// "qv837p", "qv835", ...: the stem of a family's map names; empty for an 837
// claim type that has no maps.
std::string MapStem(const MapFamily& family, std::string_view claim_type) {
  // Families not split by claim type use "qv" and their type, for example "835" gives "qv835".
  if (!family.by_claim_type) return "qv" + std::string(family.type);
  switch (ClaimKindFromType(claim_type)) {
    case ClaimKind::kProfessional:
      return "qv837p";
    case ClaimKind::kInstitutional:
      return "qv837i";
    case ClaimKind::kDental:
      return "qv837d";
    // An unrecognised claim type falls through to an empty stem, which callers treat as having no
    // map name.
    case ClaimKind::kUnrecognised:
      break;
  }
  return {};
}

fs::path InFolder(const fs::path& folder, std::string_view name) {
  const fs::path path{std::string(name)};
  // An empty folder leaves the name relative to the current directory, and an absolute name
  // ignores the folder.
  if (folder.empty() || path.is_absolute()) return path;
  return folder / path;
}

std::string FolderText(const fs::path& folder) {
  std::error_code ec;
  // An empty folder is shown as the current directory; if resolving fails, the folder text is
  // given as it stands.
  const fs::path absolute = folder.empty() ? fs::current_path(ec) : fs::absolute(folder, ec);
  return ec ? folder.string() : absolute.string();
}

std::string TwoDigits(int number) {
  std::string text = FormatInteger(number);
  // Left-pads with zeros to two characters: 2 gives "02", and 13 stays "13".
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return text;
}

// The other spellings of a fixed name in `folder` (not `name` itself).
std::vector<fs::path> OtherSpellings(const fs::path& folder, std::string_view name) {
  std::vector<fs::path> found;
  std::error_code ec;
  // An empty folder means "."; a folder that cannot be listed yields no other spellings.
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  if (ec) return found;
  for (const auto& entry : it) {
    const std::string entry_name = entry.path().filename().string();
    // Keeps only regular files whose names match apart from letter case, for example "QV835.XML"
    // when the name is "qv835.xml".
    if (entry_name != name && EqualsNoCase(entry_name, name) && entry.is_regular_file(ec)) {
      found.push_back(InFolder(folder, entry_name));
    }
  }
  return found;
}

// What the loader found for one family.
struct Found {
  std::string shown;  // the name as written to qvmap.log
  fs::path path;
  bool csv = false;
  bool sniff = false;  // the format is taken from the text
};

std::optional<Found> FindMap(const MapFamily& family, std::string_view claim_type,
                             const fs::path& folder, const std::string& current) {
  const std::string stem = MapStem(family, claim_type);
  // The option map counts only for families where option_map_applies is set, and only when its
  // name is longer than four characters.
  const bool option = family.option_map_applies && MapFileCounts(current);
  // A map chosen by MAP= or SELECTMAP= that exists is the map, whatever its
  // extension: a family's own CSV map must not win over it. Its format
  // follows its extension; any other extension is read as XML when the
  // text holds a FIELD element, else as CSV.
  if (option) {
    if (auto path = FindMapFile(folder, current)) {
      // The check is a case-insensitive "CSV" suffix: "map.csv" is read as CSV, "map.xml" as XML,
      // and "map.txt" is sniffed.
      Found found{current, *path, EndsWithNoCase(current, "CSV")};
      found.sniff = !found.csv && !EndsWithNoCase(current, "XML");
      return found;
    }
  }
  // With no usable option map, the CSV name comes before the XML name for families that read CSV,
  // so qv837p.csv wins over qv837p.xml.
  if (family.reads_csv && !stem.empty()) {
    const std::string name = stem + ".csv";
    if (auto path = FindMapFile(folder, name)) return Found{name, *path, true};
  }
  if (!stem.empty()) {
    const std::string name = stem + ".xml";
    if (auto path = FindMapFile(folder, name)) return Found{name, *path, false};
  }
  return std::nullopt;
}

// Reads a map file; an error text names what went wrong.
MapText ReadMap(Found& found, ui::ScopedMeter& meter) {
  // The size is checked before reading. The limit is shown in MB, that is kMaxMapBytes shifted
  // right by 20 bits.
  if (FileSizeOrZero(found.path) > kMaxMapBytes) {
    MapText result;
    result.error = "the file is larger than " + FormatInteger(kMaxMapBytes >> 20) + " MB";
    return result;
  }
  std::string bytes;
  // errno is cleared so that the two-digit code in the message comes from this read.
  errno = 0;
  if (!ReadWholeFile(found.path, bytes)) {
    MapText result;
    result.error = "Cfile <ERROR> FC-Open #" + TwoDigits(errno);
    return result;
  }
  const MapProgress progress = [&meter](std::size_t done, std::size_t total) {
    meter.Update(done, total);
  };
  // A sniffed file is read as XML only if its text holds "<FIELD" in any letter case, and as CSV
  // otherwise.
  if (found.sniff) found.csv = FindNoCase(bytes, "<FIELD") == std::string::npos;
  return found.csv ? ParseCsvMap(bytes, progress) : ParseXmlMap(bytes, progress);
}

}  // namespace

// ---- families and names ------------------------------------------------------

const MapFamily* MapFamilyOf(std::string_view type) {
  // The type is trimmed before matching, so " 835 " finds the 835 family; an unknown type gives
  // nullptr.
  type = TrimBlanks(type);
  for (const MapFamily& family : kFamilies) {
    if (family.type == type) return &family;
  }
  return nullptr;
}

// Returns nullopt for an unknown family or an empty stem, such as an unrecognised 837 claim type.
std::optional<std::string> XmlMapName(std::string_view type, std::string_view claim_type) {
  const MapFamily* family = MapFamilyOf(type);
  if (family == nullptr) return std::nullopt;
  const std::string stem = MapStem(*family, claim_type);
  if (stem.empty()) return std::nullopt;
  return stem + ".xml";
}

// Also returns nullopt for families that do not read CSV maps.
std::optional<std::string> CsvMapName(std::string_view type, std::string_view claim_type) {
  const MapFamily* family = MapFamilyOf(type);
  if (family == nullptr || !family->reads_csv) return std::nullopt;
  const std::string stem = MapStem(*family, claim_type);
  if (stem.empty()) return std::nullopt;
  return stem + ".csv";
}

const FieldList& ProfessionalDefaultList() {
  static const FieldList list = [] {
    FieldList names = {"SUBLNAME",     "SUBFNAME",      "SUBMI",        "SUBNAMEPREFIX",
                       "SUBNAMESUFIX", "SUBIDCODE",     "SUBADDR1",     "SUBADDR2",
                       "SUBCITY",      "SUBST",         "SUBZIP",       "SUBSEX",
                       "SUBSTATUS",    "SUBDOB",        "SUBREL",       "SUBORDER",
                       "PAYERNAME",    "PAYERADDR1",    "PAYERADDR2",   "PAYERCITY",
                       "PAYERST",      "PAYERZIP",      "PATLNAME",     "PATFNAME",
                       "PATMI",        "PATNAMEPREFIX", "PATNAMESUFIX", "PATADDR1",
                       "PATADDR2",     "PATCITY",       "PATST",        "PATZIP",
                       "PATSEX",       "PATMSTAT",      "PATDOB",       "PATREL",
                       "CLAIMID",      "CLAIMAMT",      "POSCODE",      "DX1",
                       "DX2",          "DX3",           "DX4",          "DX5"};
    static constexpr const char* kLine[] = {"PROC",        "MODA",     "MODB",     "MODC",
                                            "DOS",         "AMT",      "UNITS",    "DXLINK",
                                            "POSLINECODE", "PRICEAMT", "PRICEREF", "ADJUDID"};
    // The order goes line by line: PROC1 through ADJUDID1, then PROC2, and so on up to ADJUDID10.
    for (int line = 1; line <= 10; ++line) {
      for (const char* stem : kLine) names.push_back(stem + FormatInteger(line));
    }
    return names;
  }();
  return list;
}

FieldList DefaultFieldList(std::string_view type, std::string_view claim_type,
                           const FieldCatalogue& catalogue) {
  const MapFamily* family = MapFamilyOf(type);
  // An unknown type gives a list of one empty name, not an empty list.
  if (family == nullptr) return FieldList{""};
  return family->defaults(claim_type, catalogue);
}

// ---- the run's map file -----------------------------------------------------

bool MapFileCounts(std::string_view name) { return name.size() > 4; }

std::optional<fs::path> FindMapFile(const fs::path& folder, std::string_view name) {
  // A blank name is never found. An exact path is tried first, then a case-insensitive match of
  // the file name in its parent folder.
  if (TrimBlanks(name).empty()) return std::nullopt;
  const fs::path path = InFolder(folder, name);
  if (FileExists(path)) return path;
  const std::string file_name = path.filename().string();
  // A name ending in a separator has no file name, so there is nothing to match.
  if (file_name.empty()) return std::nullopt;
  return FindFileNoCase(path.parent_path(), file_name);
}

std::string MapFileFromOption(std::string_view name, const fs::path& folder) {
  name = TrimBlanks(name);
  // Returns the trimmed name unchanged when it resolves to a file, and an empty string otherwise.
  return FindMapFile(folder, name) ? std::string(name) : std::string();
}

std::string SelectMapFile(ui::Ui& ui, std::string_view mask, const fs::path& folder) {
  ui::FileChooserSpec spec;
  spec.title = "Select a Map File";
  spec.folder = folder.string();
  spec.masks = {std::string(TrimBlanks(mask))};
  const std::optional<std::string> chosen = ui.ChooseFile(spec);
  // Cancelling, or choosing a name that does not resolve through FindMapFile, gives an empty
  // string.
  return chosen && FindMapFile(folder, *chosen) ? *chosen : std::string();
}

// ---- loading -----------------------------------------------------------------

FieldList LoadMap(const RunContext& run, std::string_view type, bool reset,
                  std::string_view claim_type, const FieldCatalogue& catalogue) {
  const fs::path folder = run.working_folder;
  // The meter stays up for the whole load; ReadMap advances it through the parser's progress
  // callback.
  ui::ScopedMeter meter(run.ui, "Loading Configuration ", "Please Wait..");
  const std::time_t now = run.Now();
  std::vector<std::string> log = {logs::DateText(now) + logs::TimeText(now) +
                                  " - Loading Configuration "};
  const MapFamily* family = MapFamilyOf(type);
  // An unknown family still writes the opening log line and gets the one-empty-name list.
  if (family == nullptr) {
    logs::AppendMapLog(folder, log);
    return FieldList{""};
  }
  const bool is_837 = family->log == MapLogStyle::k837;
  const bool is_835 = family->log == MapLogStyle::k835;

  FieldList list;
  std::optional<Found> found = FindMap(*family, claim_type, folder, run.map_file);
  if (found) {
    MapText map = ReadMap(*found, meter);
    // An unreadable or unparsable map is reported to the user and logged, and setting reset
    // switches to the defaults below.
    if (!map.ok()) {
      const std::string message = "Map File : " + found->shown + " can not be used (" + map.error +
                                  "). Using the default map.";
      run.ui.Message(message, " WARNING.", ui::MessageIcon::kWarning);
      log.push_back(message);
      reset = true;
    } else {
      list = std::move(map.names);
      // A broken map keeps its complete names, even when there are none, and reset is not set
      // here. If the caller asked for a reset, though, the defaults still replace this list below.
      if (!map.broken.empty()) {
        // The complete entries are the map; what broke is told, never
        // papered over with another list.
        const std::string message =
            "Map File : " + found->shown + " is broken (" + map.broken + "); " +
            (list.empty() ? std::string("it names no field, so nothing is exported")
                          : "its " + FormatInteger(static_cast<long long>(list.size())) +
                                " complete names are used");
        run.reporter.Warn(message);
        log.push_back(message);
      }
      const std::string count = " Field Count " + logs::Padded(static_cast<long long>(list.size()));
      // 837 logs the map's format, name, folder and field count. 835 also logs the option map and
      // each field numbered from 1. The 277 and 271 families add nothing after the heading.
      if (is_837) {
        log.push_back(found->csv ? " CSV 837 Map File Present " : "XML 837 Map File Present ");
        log.push_back("Map File : " + found->shown);
        log.push_back("Current Directory =" + FolderText(folder));
        log.push_back(count);
      } else if (is_835) {
        log.push_back(found->csv ? "835 CSV Map file " : "835 XML Map file ");
        log.push_back("Map File : " + found->shown);
        if (MapFileCounts(run.map_file)) log.push_back("Option Map File : " + run.map_file);
        log.push_back("Current Directory =" + FolderText(folder));
        for (std::size_t n = 0; n < list.size(); ++n) {
          log.push_back(FormatInteger(static_cast<long long>(n + 1)) + " Field = " + list[n]);
        }
        log.push_back(count);
      }
    }
  } else {
    // No map was found, so the defaults are used; 837 names the claim type it falls back for.
    reset = true;
    if (is_837) {
      log.push_back("Mapping File Not Found. Using Default System Map " + std::string(claim_type));
    }
  }

  // Reset comes from the caller or from a fallback above. Only 835 logs the default count, and
  // only when no map file was found.
  if (reset) {
    list = family->defaults(claim_type, catalogue);
    if (!found && is_835) {
      log.push_back("No Map Found, Using Default 835 Mapping. ");
      log.push_back(" Field Count " + logs::Padded(static_cast<long long>(list.size())));
    }
  }
  // A failed log write is reported, but the loaded list is still returned.
  if (!logs::AppendMapLog(folder, log)) {
    run.reporter.Failure(logs::LogFailure(folder / logs::kMapLog, errno));
  }
  return list;
}

// ---- saving and deleting ---------------------------------------------------

bool WriteMapFile(ui::Ui& ui, const fs::path& folder, std::string_view name,
                  std::string_view bytes) {
  const fs::path target = InFolder(folder, name);
  // errno is cleared so that the code shown belongs to this write.
  errno = 0;
  if (!WriteFileReplacing(target, bytes)) {
    const int error = errno;
    ui.Message("Cfile <ERROR> FC-Open #" + TwoDigits(error) + " " + target.string(), " WARNING.",
               ui::MessageIcon::kStop);
    return false;
  }
  // The map now has its documented spelling; an old one under another letter
  // case would only confuse the next reader.
  for (const fs::path& other : OtherSpellings(folder, name)) {
    std::error_code ec;
    // Failures to remove other spellings are ignored, since the map itself is already written.
    fs::remove(other, ec);
  }
  return true;
}

MapSaveResult SaveMap(ui::Ui& ui, std::string_view type, const FieldList& list,
                      std::string_view claim_type, const fs::path& folder) {
  const MapFamily* family = MapFamilyOf(type);
  // Unknown families, families not marked saved and names without a stem all give kNoMapFile.
  if (family == nullptr || !family->saved) return MapSaveResult::kNoMapFile;
  const std::optional<std::string> name = XmlMapName(type, claim_type);
  if (!name) return MapSaveResult::kNoMapFile;

  const std::string text = XmlMapText(list);
  // An existing map under any letter case needs a yes from the user; declining leaves the file
  // untouched.
  if (const auto existing = FindFileNoCase(folder, *name)) {
    if (!ui.AskYesNo(existing->filename().string() + " Already Exists. Overwrite it?", " WARNING.",
                     false)) {
      return MapSaveResult::kDeclined;
    }
  }
  if (!WriteMapFile(ui, folder, *name, text)) return MapSaveResult::kFailed;
  return MapSaveResult::kWritten;
}

// Returns true if any spelling was removed. The documented spelling is removed first, then every
// other spelling in the folder.
bool DeleteMap(std::string_view type, std::string_view claim_type, const fs::path& folder) {
  const MapFamily* family = MapFamilyOf(type);
  if (family == nullptr || !family->saved) return false;
  const std::optional<std::string> name = XmlMapName(type, claim_type);
  if (!name) return false;
  bool erased = false;
  std::error_code ec;
  const fs::path documented = InFolder(folder, *name);
  if (FileExists(documented) && fs::remove(documented, ec)) erased = true;
  for (const fs::path& other : OtherSpellings(folder, *name)) {
    if (fs::remove(other, ec)) erased = true;
  }
  return erased;
}

}  // namespace ardentix

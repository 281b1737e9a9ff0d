#include "maintenance/backup.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "book/eradate.h"
#include "book/estimate_fields.h"
#include "book/field_lists.h"
#include "maintenance/file_names.h"
#include "maintenance/restore.h"
#include "platform/safe_file.h"
#include "platform/settings_file.h"
#include "platform/sjis.h"

namespace vendaro::maintenance {
namespace {

/// Adds a text value as the restore reads it back: in double quotes, inner quotes doubled, when it
/// holds a comma, a double quote or a line break (or begins with a quote); else as it stands.
void appendValue(std::string& line, const std::string& value) {
  if (value.find_first_of(",\"\r\n") == std::string::npos) {
    line += value;
    return;
  }
  line += '"';
  for (char c : value) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

std::string tooLongMessage(const std::vector<table::Value>& values) {
  auto textOf = [&](int field) {
    const table::Value& v = values[static_cast<std::size_t>(field)];
    return v.kind == table::Value::Kind::Text ? v.text : std::string();
  };
  return sjis::lit("見積（作成日 ") + textOf(book::kCreatedField) + sjis::lit("、氏名 ") + textOf(book::kNameField) +
         sjis::lit("）の値が長すぎて、リストアできる行になりません（1 行 ") + std::to_string(kRestoreLineLimit) +
         sjis::lit(" バイトまで）。バックアップは作成していません。");
}

std::string tooLargeMessage() {
  return sjis::lit("バックアップがリストアできる大きさ（") + std::to_string(kRestoreFileLimit) +
         sjis::lit(" バイト）を超えます。期間を分けてバックアップしてください。バックアップは作成していません。");
}

}  // namespace

std::string todayNamePart(const Date& today) { return era::formatPlain(today); }

std::string proposedBackupName(const std::string& directory, const std::string& prefix, const std::string& namePart,
                               const std::string& suffix) {
  return directory + prefix + namePart + suffix + ".CSV";
}

bool backupFromCurrent(const std::string& chosenPath) {
  // A wave dash typed in the file dialog is the same mark as the full-width tilde of a period name.
  bool period = nameHolds(chosenPath, "～") || splitPath(chosenPath).name.find("〜") != std::string::npos;
  return nameHolds(chosenPath, "分割") && !period;
}

BackupReport writeBackup(table::Cursor& estimates, const std::string& chosenPath, bool periodLimit) {
  BackupReport report;
  report.path = csvPath(chosenPath);
  const std::vector<std::string>& columns = book::chooserFieldNames();
  std::vector<int> fields;
  for (const auto& name : columns) fields.push_back(estimates.fieldIndex(name));

  // The previous backup of this name stays whole until the new one is complete. The backup is a new
  // file of the owner alone, whatever the file or link it replaces allowed: customers' data.
  SafeFile out(report.path, kPrivateFileMode, ExistingMode::Replace);
  std::string line;
  for (std::size_t i = 0; i < columns.size(); ++i) line += (i ? "," : "") + columns[i];
  line += "\r\n";
  out.write(line);

  estimates.checkBrowseMode();
  if (!backupFromCurrent(chosenPath)) {
    if (!periodLimit) estimates.setFiltered(false);
    estimates.first();
  }
  // Every estimate of the view from the current one on, read in one pass. An empty view still
  // gives one line of empty values. Every line is one the restore reads back as it was written:
  // values quoted where they need it, no line and no file beyond what the restore takes.
  std::uintmax_t size = line.size();
  auto writeEstimate = [&](const std::vector<table::Value>& values) {
    line.clear();
    char digits[24];
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i) line += ',';
      const table::Value& v = values[static_cast<std::size_t>(fields[i])];
      if (v.kind == table::Value::Kind::Text) {
        appendValue(line, v.text);
      } else if (v.kind == table::Value::Kind::Int) {
        auto r = std::to_chars(digits, digits + sizeof digits, v.integer);
        line.append(digits, r.ptr);
      }
    }
    line += "\r\n";
    if (line.size() > kRestoreLineLimit) throw std::runtime_error(tooLongMessage(values));
    size += line.size();
    if (size > kRestoreFileLimit) throw std::runtime_error(tooLargeMessage());
    out.write(line);
    ++report.estimates;
  };
  if (estimates.isEmpty()) {
    writeEstimate(std::vector<table::Value>(static_cast<std::size_t>(estimates.schema().fieldCount())));
  } else {
    estimates.scanView(estimates.recNo(), writeEstimate);
    estimates.last();  // the walk ends past the last estimate, as a step-by-step one would
  }
  out.commit();
  return report;
}

FilterKeeper::FilterKeeper(table::Cursor& cursor)
    : cursor_(cursor), filter_(cursor.filter()), filtered_(cursor.filtered()) {}

FilterKeeper::~FilterKeeper() {
  try {
    cursor_.setFilter(filter_);
    cursor_.setFiltered(filtered_);
  } catch (const std::exception&) {
    // The remembered filter was in force before, so it cannot be refused now; nothing to report.
  }
}

}  // namespace vendaro::maintenance

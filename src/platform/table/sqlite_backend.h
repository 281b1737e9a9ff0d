#pragma once
// The embedded home of a table: one SQLite file in the CARDATA directory. One program at a time
// writes it, holding the writer's lock for as long as it has it open; readers (a backup, a dump)
// read one committed state of it meanwhile, without holding the writer up.

#include <memory>
#include <string>

#include "platform/table/backend.h"

namespace vendaro::table {

/// Opens the table's file in `directory`, creating it empty (fields and indexes) when it is
/// missing. Throws TableError naming the file when it is not a table of this schema, cannot be
/// opened, or is written by another process (TableInUse); such a file is left unchanged. Everything read until
/// finishOpen is read inside the opening transaction.
std::unique_ptr<Backend> openSqliteTable(const std::string& directory, const TableSchema& schema);

/// Opens the table's file in `directory` for reading one committed state of it, while another
/// program may have it open for writing and go on writing: a backup or a dump while the desktop
/// program runs. Holds no writer's lock, so that the program can start meanwhile. A missing table
/// is made empty, as openSqliteTable makes it. Writing through it fails with TableError.
std::unique_ptr<Backend> openSqliteTableForReading(const std::string& directory, const TableSchema& schema);

/// Opens a table file that another program owns, for reading only and without holding its lock,
/// so that its owner can go on reading and writing it meanwhile. The schema's fields are found by
/// name among the file's columns, whatever their order and whatever other columns it has. Never
/// creates the file: a missing one throws TableError naming it, a missing field fieldNotFound.
std::unique_ptr<Backend> openSqliteTableShared(const std::string& directory, const TableSchema& schema);

/// True when the table's file exists in the directory.
bool sqliteTableExists(const std::string& directory, const TableSchema& schema);

}  // namespace vendaro::table

#pragma once
// Register file layouts: the layout description a register sends ("/HDR1/"),
// its parsing into the comms context and table FDS, the look-ups into an
// FDSEntry and the size vector the senders take.

#include "link/comms_context.h"
#include "link/fds_layouts.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>

// Parses a layout description into the field tables of ct and, for a record
// file on any link but the keyboard-file target, replaces the register's FDS
// row for that file in the run's database. Descriptions with more than 79 sizes keep the first 79;
// one too short to hold a label size gives an empty layout. With storeLayout
// false only the context is filled: a header of a read with a field mask
// describes the fields sent, not the register's file.
void scan_fds(comms_t& ct, const QByteArray& data, bool storeLayout = true);
// Loads the one FDS row of a register and file into f; false when there is not exactly one.
bool getRVFDSEntry(const QString& reg_Number, int16_t file, FDSEntry& f);
// Sizes of the listed fields of a file (0 ends the list, -1 takes every field).
dataSize_t fds_data_sizes(RegisterLayout& layout, int16_t file, std::initializer_list<int16_t> fields);

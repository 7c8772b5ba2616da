#pragma once

#include "views/CsvExport.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QWidget;

// Writes `bytes` to `path` through a temporary file in the same folder that replaces the file
// only once everything is written: a failure leaves no half file and no temporary behind, and
// puts the system's reason in `error`.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error);

// Asks for a file name (the save-file seam) and writes `bytes` there. A failed write shows
// "Can't write <path>!" with the reason ("Warning", stop icon). False when cancelled or failed.
bool SaveExportFile(QWidget* parent, const QString& caption, const QString& suggestedName,
                    const QString& filter, const QByteArray& bytes);

// The cell texts of every table grid the form shows (a tabbed form: the open page's), in the
// order they sit on the screen (top to bottom, then left to right), leaving out rows and
// columns the grid shows with no size. A grid inside a group box starts with a row holding
// the group's title.
std::vector<GridTexts> FormGridTexts(const QWidget* form);

// How an export writes the values: as numbers with their units in the headers, or as the
// view shows them.
enum class ExportStyle
{
    Numbers,
    AsShown
};

// The tables an export of the form writes: what the form hands over (CExportSource), else its
// grids, with bare numbers unless `style` asks for the texts as shown.
std::vector<GridTexts> FormExportTables(const QWidget* form, ExportStyle style);

// What the first line of an export says: the view, the port and address of the link, now.
ExportHeader CurrentExportHeader(const QString& viewName);

// "Export view as CSV...": the form's grids as they are shown, under a line naming the view,
// the port, the address and the time, through the save-file seam. A form without a grid says
// so instead.
bool ExportViewAsCsv(QWidget* parent, const QWidget* form, const QString& viewName,
                     ExportStyle style = ExportStyle::Numbers);

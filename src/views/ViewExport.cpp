/*
 * Takes what a monitoring form shows and writes it out as a CSV file. ExportViewAsCsv collects
 * tables through FormExportTables, which prefers the tables a CExportSource form hands over and
 * otherwise reads the visible grids through FormGridTexts. GridCsv joins the tables under the line
 * built by CurrentExportHeader, and SaveExportFile asks for a path and passes the bytes to
 * WriteFileAtomically. A failure ends in a message box and a false result.
 */
#include "ViewExport.h"

#include "comm/CommGlobals.h"
#include "shell/MessageBox.h"
#include "views/ExportSource.h"
#include "views/ExportTable.h"
#include "widgets/CGridCtrl.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QSaveFile>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

QString WarningText()
{
    return QCoreApplication::translate("ViewExport", "Warning");
}

// The local time together with its offset from UTC in minutes, for the time field of the export
// header.
QString IsoNow()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QString::fromStdString(
        FormatIsoTime(now.toMSecsSinceEpoch(), now.offsetFromUtc() / 60, false));
}

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // Write straight to the file only where a rename cannot replace it (never, for a plain
    // folder): the half-file guarantee matters more than writing into a special file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        // After a short write the save is abandoned, so the temporary is dropped and the target
        // keeps its old contents.
        file.cancelWriting();
        return false;
    }
    // commit puts the finished temporary in place of the target; until this call the target is
    // untouched.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool SaveExportFile(QWidget* parent, const QString& caption, const QString& suggestedName,
                    const QString& filter, const QByteArray& bytes)
{
    const QString path = AskSaveFileName(parent, caption, suggestedName, filter);
    // An empty path ends quietly with false and shows no message box.
    if (path.isEmpty())
        return false;
    QString reason;
    if (WriteFileAtomically(path, bytes, &reason))
        return true;
    MessageRecord box;
    box.text =
        QCoreApplication::translate("ViewExport", "Can't write ") + path + QStringLiteral("!");
    box.caption = WarningText();
    box.detail = reason;
    box.icon = MsgIcon::Stop;
    ShowMessageBox(parent, box);
    return false;
}

std::vector<GridTexts> FormGridTexts(const QWidget* form)
{
    std::vector<GridTexts> grids;
    if (!form)
        return grids;
    QList<CGridCtrl*> found = form->findChildren<CGridCtrl*>();
    // Rectangles are measured in the form's own coordinates, so grids and group boxes inside
    // different nested layouts can be compared directly.
    const auto place = [form](const QWidget* w) {
        return QRect(w->mapTo(form, QPoint()), w->size());
    };
    // The stable sort keeps findChildren's order for grids whose top-left corners are the same.
    std::stable_sort(found.begin(), found.end(), [&](const CGridCtrl* a, const CGridCtrl* b) {
        const QRect ra = place(a), rb = place(b);
        return std::pair(ra.top(), ra.left()) < std::pair(rb.top(), rb.left());
    });
    const QList<QGroupBox*> boxes = form->findChildren<QGroupBox*>();
    for (const CGridCtrl* grid : found) {
        // A tabbed form shows one page's grid at a time.
        if (!grid->isVisibleTo(form))
            continue;
        GridTexts rows;
        for (const QGroupBox* box : boxes)
            if (box->isVisibleTo(form) && !box->title().isEmpty() &&
                place(box).contains(place(grid))) {
                rows.push_back({box->title().toStdString()});
                break;
            }
        for (int r = 0; r < grid->GetRowCount(); ++r) {
            // Rows of zero height and columns of zero width are not on screen, so leaving them out
            // limits the export to what the user sees.
            if (grid->GetRowHeight(r) <= 0)
                continue;
            std::vector<std::string> row;
            for (int c = 0; c < grid->GetColumnCount(); ++c)
                if (grid->GetColumnWidth(c) > 0)
                    row.push_back(grid->GetCellText(r, c).toStdString());
            rows.push_back(std::move(row));
        }
        grids.push_back(std::move(rows));
    }
    return grids;
}

ExportHeader CurrentExportHeader(const QString& viewName)
{
    // With the port closed, the header says "not connected" instead of naming a port; the device
    // address is written either way.
    const std::string port = g_pPort->IsOpen() ? CurrentLink().port : "not connected";
    return {viewName.toStdString(), port, g_nDeviceAddr, IsoNow().toStdString()};
}

std::vector<GridTexts> FormExportTables(const QWidget* form, ExportStyle style)
{
    // A form that hands over its own tables takes precedence, and those tables are written as
    // given whatever the style. If it returns nullopt, the export falls back to the form's grids.
    if (const auto* source = dynamic_cast<const CExportSource*>(form))
        if (std::optional<std::vector<GridTexts>> tables = source->ExportTables())
            return *tables;
    std::vector<GridTexts> grids = FormGridTexts(form);
    // Only grid texts are converted for Numbers; with AsShown the cell texts stay exactly as
    // shown.
    if (style == ExportStyle::Numbers)
        for (GridTexts& grid : grids)
            grid = NumbersWithUnitsInHeaders(grid);
    return grids;
}

bool ExportViewAsCsv(QWidget* parent, const QWidget* form, const QString& viewName,
                     ExportStyle style)
{
    const std::vector<GridTexts> grids = FormExportTables(form, style);
    // An empty list means the form had no tables of its own and no visible grid, so the user is
    // told and no file dialog opens.
    if (grids.empty()) {
        ShowMessageBox(
            parent, QCoreApplication::translate("ViewExport", "This view has no table to export."),
            WarningText(), MsgIcon::Exclamation);
        return false;
    }
    const std::string csv = GridCsv(CurrentExportHeader(viewName), grids);
    // Local time to the second, so exports made at different moments get different suggested
    // names.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString name = QString::fromStdString(
        SuggestedExportName(viewName.toStdString(), stamp.toStdString(), "csv"));
    return SaveExportFile(parent, QCoreApplication::translate("ViewExport", "Export view as CSV"),
                          name, QCoreApplication::translate("ViewExport", "CSV files (*.csv)"),
                          QByteArray::fromStdString(csv));
}

#pragma once

#include "views/CsvExport.h"

#include <optional>
#include <vector>

// A view whose export is not the grids it shows (values drawn as bars or lamps, states shown
// as colours): it hands over the tables to write, numbers already bare.
class CExportSource
{
public:
    virtual ~CExportSource() = default;
    // The tables to write; nothing when the view's grids say it all (then those are written).
    virtual std::optional<std::vector<GridTexts>> ExportTables() const = 0;
};

#pragma once

#include "shell/FormBase.h"
#include "views/ExportSource.h"

class CHarmonicChartPage;
class CHarmonicThdPage;
class QTabWidget;

// The harmonic view: a tab control with the THD table, the voltage harmonic charts and the
// current harmonic charts. Only the page in front polls the meter; switching tabs hides the
// old page (stopping its timer) before it shows the new one (which sends its first request at
// once). Failed replies are skipped silently: the view shows no message.
class CHarmonicForm : public CFormBase, public CExportSource
{
    Q_OBJECT
public:
    explicit CHarmonicForm(QWidget* parent = nullptr);

    // Builds the tab control and its three pages and shows the THD page.
    void OnInitialUpdate() override;

    QTabWidget* TabCtrl() const { return m_tab; }
    CHarmonicThdPage* ThdPage() const { return m_thdPage; }
    CHarmonicChartPage* VoltagePage() const { return m_voltagePage; }
    CHarmonicChartPage* CurrentPage() const { return m_currentPage; }

    // A chart page in front: its 30 orders per phase; the THD page: its grid as shown.
    std::optional<std::vector<GridTexts>> ExportTables() const override;

private:
    void OnSelChange(int index);

    QTabWidget* m_tab = nullptr;                 // child widget
    CHarmonicThdPage* m_thdPage = nullptr;       // child of m_tab
    CHarmonicChartPage* m_voltagePage = nullptr; // child of m_tab
    CHarmonicChartPage* m_currentPage = nullptr; // child of m_tab
};

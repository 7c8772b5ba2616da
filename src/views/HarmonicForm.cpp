#include "views/HarmonicForm.h"

#include "shell/DialogUnits.h"
#include "shell/UiText.h"
#include "views/HarmonicChartPage.h"
#include "views/HarmonicThdPage.h"
#include "views/ThdCodec.h"

#include <QTabWidget>

namespace {

// Where the pages sit inside the tab control: clear of the tabs and of the frame.
constexpr int kPageLeft = 8;
constexpr int kPageTop = 30;
constexpr int kPageRight = 8;
constexpr int kPageBottom = 8;

} // namespace

CHarmonicForm::CHarmonicForm(QWidget* parent) : CFormBase(parent)
{
    setMinimumSize(MapDialogRect(0, 0, 465, 453).size());
}

void CHarmonicForm::OnInitialUpdate()
{
    delete m_tab; // the pages and their timers go with it
    m_tab = new QTabWidget(this);
    m_tab->setGeometry(MapDialogRect(17, 20, 433, 403));
    // The tabs only select; the pages are the tab control's own children, shown and hidden
    // here in the order the view needs.
    for (const char* text : kHarmonicTabs)
        m_tab->addTab(new QWidget, UiText(text));

    m_thdPage = new CHarmonicThdPage(m_tab);
    m_voltagePage = new CHarmonicChartPage(HarmonicPage::Voltage, m_tab);
    m_currentPage = new CHarmonicChartPage(HarmonicPage::Current, m_tab);

    const QRect pageRect = m_tab->rect().adjusted(kPageLeft, kPageTop, -kPageRight, -kPageBottom);
    m_thdPage->setGeometry(pageRect);
    m_voltagePage->setGeometry(pageRect);
    m_currentPage->setGeometry(pageRect);

    connect(m_tab, &QTabWidget::currentChanged, this, &CHarmonicForm::OnSelChange);
    m_tab->show();
    m_thdPage->show();
}

void CHarmonicForm::OnSelChange(int index)
{
    switch (index) {
    case 0:
        m_voltagePage->hide();
        m_currentPage->hide();
        m_thdPage->show();
        break;
    case 1:
        m_thdPage->hide();
        m_currentPage->hide();
        m_voltagePage->show();
        break;
    case 2:
        m_thdPage->hide();
        m_voltagePage->hide();
        m_currentPage->show();
        break;
    default:
        break;
    }
}

std::optional<std::vector<GridTexts>> CHarmonicForm::ExportTables() const
{
    for (const CHarmonicChartPage* page : {m_voltagePage, m_currentPage})
        if (page && !page->isHidden())
            return std::vector<GridTexts>{HarmonicExportRows(page->Kind(), page->ShownBars())};
    return std::nullopt;
}

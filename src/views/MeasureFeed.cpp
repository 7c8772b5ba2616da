#include "MeasureFeed.h"

#include "views/MeasuresForm.h"

CMeasureFeed::CMeasureFeed(QObject* parent) : QObject(parent) {}

void CMeasureFeed::Follow(QWidget* form)
{
    m_form = form;
    auto* measures = qobject_cast<CMeasuresForm*>(form);
    if (measures) {
        connect(measures, &CMeasuresForm::readingDecoded, this, &CMeasureFeed::reading);
        // The frame builds the next form before the old one goes: only the form followed now
        // may end the feed.
        connect(measures, &QObject::destroyed, this, [this](QObject* gone) {
            if (gone == m_form) {
                m_form = nullptr;
                SetLive(false);
            }
        });
    }
    SetLive(measures != nullptr);
}

void CMeasureFeed::SetLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    emit liveChanged(live);
}

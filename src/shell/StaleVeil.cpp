#include "StaleVeil.h"

#include <QPaintEvent>
#include <QPainter>

CStaleVeil::CStaleVeil(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void CStaleVeil::Cover()
{
    if (QWidget* parent = parentWidget())
        setGeometry(parent->rect());
    raise();
}

void CStaleVeil::paintEvent(QPaintEvent* event)
{
    // The form's own background, two thirds opaque: black text reads mid grey.
    QPainter p(this);
    p.fillRect(event->rect(), QColor(232, 232, 232, 170));
}

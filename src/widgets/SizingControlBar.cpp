/*
 * Builds a dock widget with a title bar of its own: a stretching caption label and a small
 * auto-raise close button. The dock's closable feature is left off, so Qt's own close is absent.
 * The button emits closeRequested with the bar rather than hiding it. SetChild puts the content in
 * through setWidget.
 */
#include "SizingControlBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

CSizingControlBar::CSizingControlBar(const QString& title, QWidget* parent)
    : QDockWidget(title, parent)
{
    // Without DockWidgetClosable the only close control is the caption's button below.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);

    auto* caption = new QWidget(this);
    auto* layout = new QHBoxLayout(caption);
    layout->setContentsMargins(6, 2, 2, 2);
    auto* label = new QLabel(title, caption);
    label->setObjectName(QStringLiteral("caption"));
    auto* close = new QToolButton(caption);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setIconSize(QSize(10, 10));
    close->setToolTip(tr("Hide"));
    close->setFocusPolicy(Qt::NoFocus); // a title bar's button: Tab goes on to the contents
    // Stretch 1 gives the label the spare width and pushes the button to the right end.
    layout->addWidget(label, 1);
    layout->addWidget(close);
    setTitleBarWidget(caption);
    // The bar stays visible; deciding what to do with it is left to the closeRequested receiver.
    connect(close, &QToolButton::clicked, this, [this] { emit closeRequested(this); });
}

void CSizingControlBar::SetChild(QWidget* child)
{
    setWidget(child);
}

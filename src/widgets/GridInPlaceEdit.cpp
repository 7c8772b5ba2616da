#include "GridInPlaceEdit.h"

#include "CGridCellBase.h"
#include "CGridCtrl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>

GridInPlaceEdit::GridInPlaceEdit(CGridCtrl* grid) : QObject(grid), m_grid(grid) {}

GridInPlaceEdit::~GridInPlaceEdit()
{
    Abandon();
}

bool GridInPlaceEdit::Begin(const CGridCellBase& cell, int row, int col, const QRect& rect,
                            QChar firstChar)
{
    End(true);
    QWidget* editor = cell.CreateEditor(m_grid, rect, firstChar);
    if (!editor)
        return false;
    m_editor = editor;
    m_row = row;
    m_col = col;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Choosing an item in the list (click or Enter) ends the edit.
        connect(
            combo, &QComboBox::activated, this,
            [this, combo] {
                if (m_editor == combo)
                    End(true);
            },
            Qt::QueuedConnection);
    }
    Watch(true);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    m_openOnRelease = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    if (!m_openOnRelease)
        cell.OpenEditor(editor);
    return true;
}

void GridInPlaceEdit::Watch(bool on)
{
    // An application-wide filter sees the editor's keys and focus changes, its
    // list's keys, and mouse presses anywhere before their targets do.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

void GridInPlaceEdit::End(bool keep)
{
    if (!m_editor || m_ending)
        return;
    m_ending = true;
    QWidget* editor = m_editor;
    Watch(false);
    m_editor.clear();
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->hidePopup();
    if (keep) {
        if (CGridCellBase* cell = m_grid->GetCell(m_row, m_col))
            cell->AcceptEditor(editor);
    }
    // Hand the focus back to the grid rather than to the next widget in the chain.
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == editor || editor->isAncestorOf(focus)))
        m_grid->setFocus(Qt::OtherFocusReason);
    editor->hide();
    editor->deleteLater();
    m_ending = false;
    emit ended(m_row, m_col, keep);
}

void GridInPlaceEdit::OpenEditorNow()
{
    if (!m_editor || m_ending)
        return;
    if (const CGridCellBase* cell = m_grid->GetCell(m_row, m_col))
        cell->OpenEditor(m_editor);
}

void GridInPlaceEdit::Abandon()
{
    Watch(false);
    delete m_editor.data();
}

bool GridInPlaceEdit::OwnsWidget(const QWidget* widget) const
{
    // Across window boundaries too: a combo's list is a popup window of its own.
    for (; widget; widget = widget->parentWidget()) {
        if (widget == m_editor)
            return true;
    }
    return false;
}

bool GridInPlaceEdit::HandleKey(QObject* watched, QKeyEvent* event)
{
    auto* combo = qobject_cast<QComboBox*>(m_editor.data());
    const bool inList = combo && watched == combo->view();
    switch (event->key()) {
    case Qt::Key_Escape:
        End(false);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (inList)
            combo->setCurrentIndex(combo->view()->currentIndex().row());
        End(true);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (inList)
            return false; // the list takes its item and reports it activated
        End(true);
        return true;
    default:
        return false;
    }
}

bool GridInPlaceEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_editor || m_ending)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched->isWidgetType() && OwnsWidget(static_cast<QWidget*>(watched)))
            return HandleKey(watched, static_cast<QKeyEvent*>(event));
        break;
    case QEvent::FocusOut: {
        if (!watched->isWidgetType() || !OwnsWidget(static_cast<QWidget*>(watched)))
            break;
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (focus->reason() == Qt::PopupFocusReason)
            break; // the editor's own list or context menu
        if (OwnsWidget(QApplication::focusWidget()))
            break;
        End(true);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_openOnRelease = false;
        if (watched->isWidgetType() && !OwnsWidget(static_cast<QWidget*>(watched)))
            End(true);
        break;
    case QEvent::MouseButtonRelease:
        if (m_openOnRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // Once the release has gone its way.
            m_openOnRelease = false;
            QMetaObject::invokeMethod(this, &GridInPlaceEdit::OpenEditorNow, Qt::QueuedConnection);
        }
        break;
    case QEvent::Shortcut:
        // A button mnemonic or an action's shortcut acts as a click elsewhere.
        if (!watched->isWidgetType() || !OwnsWidget(static_cast<QWidget*>(watched)))
            End(true);
        break;
    default:
        break;
    }
    return false;
}

/*
 * A navigation bar widget that stacks folder headers and draws the open folder's items between its
 * header and the next one. Folders and items live in m_folders. The open folder, the previous one,
 * and m_progress (driven from 0 to 1 by a QVariantAnimation) decide where each header sits. Every
 * rectangle, hit test and paint derives from FolderRect and ItemRect. Mouse and key handlers
 * update the hot, pressed and key-cursor state and call SetSelFolder or emit itemClicked;
 * paintEvent draws from that state.
 */
#include "OutBarCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kIconSize = 32;
constexpr int kItemHeight = 64;
constexpr int kItemTop = 8;
} // namespace

CGfxOutBarCtrl::CGfxOutBarCtrl(QWidget* parent) : QWidget(parent)
{
    // Mouse tracking delivers moves with no button held, which the hot-item frame needs.
    setMouseTracking(true);
    setMinimumWidth(100);
    setFocusPolicy(Qt::StrongFocus);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    // Each animation tick stores the progress and repaints; FolderRect interpolates the headers
    // from it.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_progress = v.toDouble();
        update();
    });
}

void CGfxOutBarCtrl::SetImageLists(std::vector<QIcon> large, std::vector<QIcon> small)
{
    m_large = std::move(large);
    m_small = std::move(small);
    update();
}

// Returns the new folder's index but does not open it: until SetSelFolder runs, m_selFolder stays
// -1 and only the background is painted.
int CGfxOutBarCtrl::AddFolder(const QString& text, int data)
{
    m_folders.push_back(Folder{text, data, {}});
    update();
    return static_cast<int>(m_folders.size()) - 1;
}

int CGfxOutBarCtrl::InsertItem(int folder, int index, const QString& text, int image, int data)
{
    if (folder < 0 || folder >= GetFolderCount())
        return -1;
    auto& items = m_folders[folder].items;
    // An out-of-range index is clamped: 99 into a folder of 3 items appends at 3 and returns 3.
    index = std::clamp(index, 0, static_cast<int>(items.size()));
    items.insert(items.begin() + index, Item{text, image, data});
    update();
    return index;
}

void CGfxOutBarCtrl::SetSelFolder(int folder)
{
    // An invalid folder or the one already open changes nothing and emits nothing.
    if (folder < 0 || folder >= GetFolderCount() || folder == m_selFolder)
        return;
    m_prevFolder = m_selFolder;
    m_selFolder = folder;
    // Hover and press belong to the old folder's items, and the key cursor moves to the new
    // folder's header.
    m_hotItem = m_pressedItem = -1;
    m_key = {folder, -1};
    // The slide runs only when a folder was open before, the period is positive and the bar is
    // visible; otherwise the layout jumps to its end state.
    if (m_prevFolder >= 0 && m_animationMs > 0 && isVisible()) {
        m_progress = 0.0;
        m_animation.stop();
        m_animation.setDuration(m_animationMs);
        m_animation.start();
    } else {
        m_progress = 1.0;
    }
    update();
    // Emitted once the state is set, whether or not the headers slide.
    emit folderChanged(folder);
}

int CGfxOutBarCtrl::GetItemCount(int folder) const
{
    return folder >= 0 && folder < GetFolderCount()
               ? static_cast<int>(m_folders[folder].items.size())
               : 0;
}

QString CGfxOutBarCtrl::GetItemText(int index) const
{
    if (index < 0 || index >= GetItemCount(m_selFolder))
        return {};
    return m_folders[m_selFolder].items[index].text;
}

void CGfxOutBarCtrl::SetSelItem(int index)
{
    const bool valid = index >= 0 && index < GetItemCount(m_selFolder);
    m_selItem = valid ? index : -1;
    // The folder is kept so the mark shows only while that same folder is open.
    m_selItemFolder = valid ? m_selFolder : -1;
    update();
}

QSize CGfxOutBarCtrl::minimumSizeHint() const
{
    int items = 0;
    for (const Folder& f : m_folders)
        items = std::max(items, static_cast<int>(f.items.size()));
    // For example, 3 headers 24 high and a fullest folder of 2 items give 3*24 + 8 + 128 = 208.
    return QSize(100, GetFolderCount() * HeaderHeight() + kItemTop + items * kItemHeight);
}

QSize CGfxOutBarCtrl::sizeHint() const
{
    return minimumSizeHint();
}

bool CGfxOutBarCtrl::IsAnimating() const
{
    return m_animation.state() == QAbstractAnimation::Running;
}

int CGfxOutBarCtrl::HeaderHeight() const
{
    return fontMetrics().height() + 10;
}

// Headers of the open folder and those above it sit at the top; the rest at the bottom.
int CGfxOutBarCtrl::HeaderTop(int folder, int selected) const
{
    // With 4 folders, h 20, height 300 and folder 1 open: folders 0 and 1 sit at 0 and 20, while 2
    // and 3 sit at 300 - 40 = 260 and 280.
    const int h = HeaderHeight();
    if (folder <= selected)
        return folder * h;
    return height() - (GetFolderCount() - folder) * h;
}

QRect CGfxOutBarCtrl::FolderRect(int folder) const
{
    int top = HeaderTop(folder, m_selFolder);
    // While sliding, each header moves from its place under the previous open folder toward its
    // new one: from 260 to 40 at progress 0.5 gives 150.
    if (m_progress < 1.0 && m_prevFolder >= 0) {
        const int from = HeaderTop(folder, m_prevFolder);
        top = from + static_cast<int>((top - from) * m_progress);
    }
    return QRect(0, top, width(), HeaderHeight());
}

QRect CGfxOutBarCtrl::ItemRect(int index) const
{
    if (index < 0 || index >= GetItemCount(m_selFolder))
        return {};
    // Items start 8 pixels below the open header's bottom edge and are spaced 64 apart.
    const int top = FolderRect(m_selFolder).bottom() + 1 + kItemTop + index * kItemHeight;
    return QRect(0, top, width(), kItemHeight);
}

int CGfxOutBarCtrl::FolderAt(QPoint pos) const
{
    // Where header rectangles overlap, the lowest folder index wins.
    for (int f = 0; f < GetFolderCount(); ++f)
        if (FolderRect(f).contains(pos))
            return f;
    return -1;
}

int CGfxOutBarCtrl::ItemAt(QPoint pos) const
{
    // No item is hit while the headers slide, or where a header lies over the point.
    if (IsAnimating() || FolderAt(pos) >= 0)
        return -1;
    for (int i = 0; i < GetItemCount(m_selFolder); ++i) {
        const QRect r = ItemRect(i);
        // Only an 80-pixel band centred on the item counts, not the item's full width.
        const QRect hot(r.center().x() - 40, r.top(), 80, r.height());
        if (hot.contains(pos))
            return i;
    }
    return -1;
}

void CGfxOutBarCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    // With no open folder, neither headers nor items are drawn.
    if (m_selFolder < 0)
        return;

    // Items of the open folder, clipped between its header and the next one.
    const QRect open = FolderRect(m_selFolder);
    // Items end at the next header's top, or at the widget's bottom for the last folder, so items
    // that run under the lower headers are cut off.
    const int bottom =
        m_selFolder + 1 < GetFolderCount() ? FolderRect(m_selFolder + 1).top() : height();
    // Save and restore keep the item clip from applying to the headers.
    p.save();
    p.setClipRect(QRect(0, open.bottom() + 1, width(), bottom - open.bottom() - 1));
    const auto& items = m_folders[m_selFolder].items;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const QRect r = ItemRect(i);
        const QRect iconRect(r.center().x() - kIconSize / 2, r.top() + 2, kIconSize, kIconSize);
        DrawItemMark(p, i, iconRect, r);
        const int image = items[i].image;
        // An image index outside the large list draws no icon; the text is still drawn.
        if (image >= 0 && image < static_cast<int>(m_large.size()))
            m_large[image].paint(&p, iconRect);
        p.setPen(Qt::white);
        const QRect textRect(r.left() + 2, iconRect.bottom() + 3, r.width() - 4,
                             r.bottom() - iconRect.bottom() - 3);
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, items[i].text);
    }
    p.restore();

    // Folder headers, drawn like buttons.
    for (int f = 0; f < GetFolderCount(); ++f) {
        // Headers are drawn after the items, so they lie over anything the clip let through.
        const QRect r = FolderRect(f);
        p.fillRect(r, QColor(232, 232, 232));
        p.setPen(Qt::white);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(QColor(100, 100, 100));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, m_folders[f].text);
    }

    if (hasFocus()) {
        // The key cursor's dotted frame is white on the items' dark background and black on the
        // light headers.
        p.setClipping(false);
        QPen pen(m_key.item >= 0 ? Qt::white : Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(KeyCursorRect().adjusted(2, 2, -3, -3));
    }
}

// The open view's item sits on a highlight the width of the bar; a pressed one looks pressed;
// the one under the mouse gets a thin raised frame round its icon.
void CGfxOutBarCtrl::DrawItemMark(QPainter& p, int i, const QRect& iconRect, const QRect& r) const
{
    // The selected highlight shows only while the folder the item was selected in is open.
    const bool selected = i == m_selItem && m_selFolder == m_selItemFolder;
    if (selected)
        p.fillRect(r.adjusted(4, 0, -4, -2), QColor(58, 96, 150));
    const bool pressed = i == m_pressedItem;
    if (i != m_hotItem && !pressed)
        return;
    const QRect frame = iconRect.adjusted(-3, -3, 3, 3);
    // A pressed item gets a dark fill and swapped frame shades (dark at top left), so it looks
    // sunken; a hot item looks raised.
    if (pressed)
        p.fillRect(frame, QColor(112, 112, 112));
    p.setPen(pressed ? QColor(40, 40, 40) : QColor(250, 250, 250));
    p.drawLine(frame.topLeft(), frame.topRight());
    p.drawLine(frame.topLeft(), frame.bottomLeft());
    p.setPen(pressed ? QColor(250, 250, 250) : QColor(40, 40, 40));
    p.drawLine(frame.bottomLeft(), frame.bottomRight());
    p.drawLine(frame.topRight(), frame.bottomRight());
}

std::vector<CGfxOutBarCtrl::KeyCursor> CGfxOutBarCtrl::KeyStops() const
{
    std::vector<KeyCursor> stops;
    for (int f = 0; f < GetFolderCount(); ++f) {
        // With 3 folders and folder 1 open with 2 items, the stops are (0,-1), (1,-1), (1,0),
        // (1,1), (2,-1).
        stops.push_back({f, -1});
        if (f == m_selFolder)
            for (int i = 0; i < GetItemCount(f); ++i)
                stops.push_back({f, i});
    }
    return stops;
}

QRect CGfxOutBarCtrl::KeyCursorRect() const
{
    return m_key.item >= 0 ? ItemRect(m_key.item) : FolderRect(m_key.folder);
}

void CGfxOutBarCtrl::keyPressEvent(QKeyEvent* event)
{
    const std::vector<KeyCursor> stops = KeyStops();
    // With no folders there is nowhere to move, so every key goes to the base class.
    if (stops.empty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const auto at = std::find(stops.begin(), stops.end(), m_key);
    // A key cursor not among the stops counts as the first stop.
    const int here = at == stops.end() ? 0 : static_cast<int>(at - stops.begin());
    const int last = static_cast<int>(stops.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        // Movement clamps at both ends and never wraps.
        m_key = stops[std::max(0, here - 1)];
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        m_key = stops[std::min(last, here + 1)];
        break;
    case Qt::Key_Home:
        m_key = stops.front();
        break;
    case Qt::Key_End:
        m_key = stops.back();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // On a header, SetSelFolder opens the folder and leaves the key cursor on its header; on
        // an item, itemClicked reports its position.
        if (m_key.item < 0) {
            SetSelFolder(m_key.folder);
        } else {
            const int item = m_key.item;
            emit itemClicked(item);
        }
        break;
    default:
        // Other keys are left unaccepted, so they pass on up as QWidget does.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    update();
}

void CGfxOutBarCtrl::focusInEvent(QFocusEvent* event)
{
    // Both focus changes repaint, to show or hide the dotted key-cursor frame.
    QWidget::focusInEvent(event);
    update();
}

void CGfxOutBarCtrl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void CGfxOutBarCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int folder = FolderAt(event->position().toPoint());
    // A header opens its folder on the press itself, not on release.
    if (folder >= 0) {
        SetSelFolder(folder);
        return;
    }
    // ItemAt gives -1 off an item, so a press there clears the pressed look.
    m_pressedItem = ItemAt(event->position().toPoint());
    update();
}

void CGfxOutBarCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    const int item = ItemAt(event->position().toPoint());
    // A click needs a left-button release on the same item that was pressed: press item 2, drag to
    // item 3 and release, and no signal is sent. The pressed look clears in every case.
    const bool clicked = event->button() == Qt::LeftButton && item >= 0 && item == m_pressedItem;
    m_pressedItem = -1;
    update();
    if (clicked)
        emit itemClicked(item);
}

void CGfxOutBarCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const int hot = ItemAt(event->position().toPoint());
    // The cursor shape and the repaint change only when the hot item changes.
    if (hot != m_hotItem) {
        m_hotItem = hot;
        setCursor(hot >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void CGfxOutBarCtrl::leaveEvent(QEvent*)
{
    // Leaving the widget drops the hot item's raised frame.
    m_hotItem = -1;
    update();
}

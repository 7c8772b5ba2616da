#pragma once

#include <QIcon>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <vector>

// The outlook-style navigation bar: folders shown as header buttons stacked above and below
// the open folder, whose items are drawn as large icons with their text underneath. Clicking
// a folder header opens it (the headers slide over the animation period); clicking an item
// reports its position in the open folder.
//
// From the keyboard (Tab reaches the bar): Up and Down (Left and Right alike) walk the folder
// headers and the open folder's items in the order they are drawn, Home and End go to the
// first and the last; Enter or Space opens the folder or the item under the key cursor, which
// is drawn with a focus frame while the bar has the focus.
class QPainter;

class CGfxOutBarCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CGfxOutBarCtrl(QWidget* parent = nullptr);

    void SetImageLists(std::vector<QIcon> large, std::vector<QIcon> small);
    void SetAnimationPeriod(int ms) { m_animationMs = ms; }
    int AddFolder(const QString& text, int data = 0);
    int InsertItem(int folder, int index, const QString& text, int image, int data = 0);
    void SetSelFolder(int folder);
    int GetSelFolder() const { return m_selFolder; }
    int GetFolderCount() const { return static_cast<int>(m_folders.size()); }
    int GetItemCount(int folder) const;
    QString GetItemText(int index) const; // item of the open folder
    // Marks item index of the open folder as the selected one: it looks pressed whenever its
    // folder is open, until another item is selected. -1 clears the mark.
    void SetSelItem(int index);
    int GetSelItem() const { return m_selItem; }
    int GetSelItemFolder() const { return m_selItemFolder; }

    // Tall enough for the folder headers and every item of the fullest folder.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    // Where things are drawn (for tests and hit testing).
    QRect FolderRect(int folder) const;
    QRect ItemRect(int index) const; // item of the open folder
    bool IsAnimating() const;
    // The key cursor: a folder header (folder >= 0, item -1) or an item of the open folder.
    struct KeyCursor
    {
        int folder = 0;
        int item = -1;
        bool operator==(const KeyCursor&) const = default;
    };
    KeyCursor GetKeyCursor() const { return m_key; }

signals:
    void itemClicked(int position);
    void folderChanged(int folder);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Item
    {
        QString text;
        int image = 0;
        int data = 0;
    };
    struct Folder
    {
        QString text;
        int data = 0;
        std::vector<Item> items;
    };

    int HeaderHeight() const;
    int HeaderTop(int folder, int selected) const;
    int FolderAt(QPoint pos) const;
    int ItemAt(QPoint pos) const;
    // The headers and the open folder's items, top to bottom.
    std::vector<KeyCursor> KeyStops() const;
    QRect KeyCursorRect() const;
    void DrawItemMark(QPainter& p, int item, const QRect& iconRect, const QRect& itemRect) const;

    std::vector<Folder> m_folders;
    std::vector<QIcon> m_large;
    std::vector<QIcon> m_small;
    int m_selFolder = -1;
    int m_prevFolder = -1;
    int m_animationMs = 200;
    double m_progress = 1.0; // 0 .. 1 while the headers slide
    QVariantAnimation m_animation;
    int m_hotItem = -1;
    int m_pressedItem = -1;
    int m_selItem = -1;
    int m_selItemFolder = -1;
    KeyCursor m_key;
};

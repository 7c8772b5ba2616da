/*
 * Reports texts that do not fit, combo boxes of the wrong height and overlapping siblings, one
 * message per problem. LayoutProblems checks the root, then Walk descends through visible
 * non-window children. At each level Walk first compares every pair of siblings, then checks each
 * child by its type and recurses unless the child is a composite. Each check compares a size
 * demanded by the font or style with the widget's geometry.
 */
#include "LayoutCheck.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QToolButton>

namespace {

QString Describe(const QWidget* w)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        text = button->text();
    else if (const auto* box = qobject_cast<const QGroupBox*>(w))
        text = box->title();
    else if (const auto* combo = qobject_cast<const QComboBox*>(w))
        text = combo->currentText();
    // Builds for example 'QLabel#status "Ready" in QMainWindow/QWidget': the class, object name
    // and shown text, then the parent classes from the top down.
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char('#') + w->objectName();
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text);
    QStringList path;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        path.prepend(QString::fromLatin1(p->metaObject()->className()));
    return name + QStringLiteral(" in ") + path.join(QLatin1Char('/'));
}

// Qt's own helper widgets (scroll area viewports and bar containers, the toolbar's extension
// button, a tab widget's pieces) are placed by their owner.
bool IsQtInternal(const QWidget* w)
{
    return w->objectName().startsWith(QLatin1String("qt_"));
}

QString Needs(const QWidget* w, const char* what, int needed, int has)
{
    return QStringLiteral("%1: %2 needs %3 px, has %4")
        .arg(Describe(w))
        .arg(what)
        .arg(needed)
        .arg(has);
}

void CheckLabel(const QLabel* label, QStringList& problems)
{
    // Empty labels and labels showing a pixmap are skipped, because their size is not set by text.
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return;
    if (label->wordWrap()) {
        // Wrapped text may reflow to any width, so only the height needed at the current width is
        // compared.
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            problems << Needs(label, "wrapped text height", needed, label->height());
        return;
    }
    const QSize hint = label->sizeHint();
    if (hint.width() > label->width())
        problems << Needs(label, "text width", hint.width(), label->width());
    const int textHeight = label->fontMetrics().height();
    // contentsRect excludes the frame and margins, so a 20 px label with 3 px margins has 14 px
    // inside and fails a 16 px font line.
    if (textHeight > label->contentsRect().height())
        problems << Needs(label, "text height", textHeight, label->contentsRect().height());
}

void CheckPushButton(const QPushButton* button, QStringList& problems)
{
    QStyleOptionButton opt;
    opt.initFrom(button);
    // The option mirrors what the button paints, so the style returns the contents rectangle it
    // draws into, including the extra room a default button takes.
    opt.rect = button->rect();
    opt.text = button->text();
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    if (button->isDefault())
        opt.features |= QStyleOptionButton::DefaultButton;
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
    // TextShowMnemonic measures the text without its ampersand, as it is drawn, and an icon adds
    // its width plus a 4 px gap.
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    int needed = text.width();
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    if (needed > contents.width())
        problems << Needs(button, "text width", needed, contents.width());
    if (text.height() > contents.height())
        problems << Needs(button, "text height", text.height(), contents.height());
}

// Radio buttons, check boxes and tool buttons: indicator or icon, spacing and text as the
// style sizes them.
void CheckOtherButton(const QAbstractButton* button, QStringList& problems)
{
    const QSize hint = button->sizeHint();
    if (hint.width() > button->width())
        problems << Needs(button, "width", hint.width(), button->width());
    const int textHeight = button->fontMetrics().height();
    if (textHeight > button->height())
        problems << Needs(button, "text height", textHeight, button->height());
}

void CheckComboBox(const QComboBox* combo, QStringList& problems)
{
    const int natural = combo->sizeHint().height();
    // A combo box taller than its hint is reported with the hint as "needed" and its height as
    // "has". Only a combo box that is not too tall is then checked against its minimum height.
    if (combo->height() > natural)
        problems << Needs(combo, "closed height", natural, combo->height());
    else if (combo->height() < combo->minimumSizeHint().height())
        problems << Needs(combo, "height", combo->minimumSizeHint().height(), combo->height());
}

void CheckGroupBox(const QGroupBox* box, QStringList& problems)
{
    if (box->title().isEmpty())
        return;
    // A fixed 12 px of room is added to the title width, so a 90 px title needs a box at least 102
    // px wide.
    const int needed = box->fontMetrics().size(Qt::TextShowMnemonic, box->title()).width() + 12;
    if (needed > box->width())
        problems << Needs(box, "title width", needed, box->width());
}

void CheckTabBar(const QTabBar* bar, QStringList& problems)
{
    // Each tab's text width plus the style's horizontal tab padding is compared with the rectangle
    // the bar gave that tab, and the tab is named in the message.
    const int margin = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
    for (int i = 0; i < bar->count(); ++i) {
        const int needed =
            bar->fontMetrics().size(Qt::TextShowMnemonic, bar->tabText(i)).width() + margin;
        if (needed > bar->tabRect(i).width())
            problems << Needs(bar,
                              qPrintable(QStringLiteral("tab \"%1\" width").arg(bar->tabText(i))),
                              needed, bar->tabRect(i).width());
    }
}

void CheckLineEdit(const QLineEdit* edit, QStringList& problems)
{
    const int needed = edit->minimumSizeHint().height();
    if (needed > edit->height())
        problems << Needs(edit, "height", needed, edit->height());
}

void CheckWidget(const QWidget* w, QStringList& problems)
{
    // Only the first matching type is checked. Widgets of other types get no size check, though
    // Walk still descends into them.
    if (const auto* label = qobject_cast<const QLabel*>(w))
        CheckLabel(label, problems);
    else if (const auto* push = qobject_cast<const QPushButton*>(w))
        CheckPushButton(push, problems);
    else if (qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w) ||
             qobject_cast<const QToolButton*>(w))
        CheckOtherButton(static_cast<const QAbstractButton*>(w), problems);
    else if (const auto* combo = qobject_cast<const QComboBox*>(w))
        CheckComboBox(combo, problems);
    else if (const auto* box = qobject_cast<const QGroupBox*>(w))
        CheckGroupBox(box, problems);
    else if (const auto* bar = qobject_cast<const QTabBar*>(w))
        CheckTabBar(bar, problems);
    else if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        CheckLineEdit(edit, problems);
}

// A group box, or a bare frame drawn around other controls, may hold its siblings.
bool MayEnclose(const QWidget* outer, const QWidget* inner)
{
    const bool decoration =
        qobject_cast<const QGroupBox*>(outer) ||
        (outer->metaObject() == &QFrame::staticMetaObject && outer->children().isEmpty());
    return decoration && outer->geometry().contains(inner->geometry());
}

// What Qt builds inside these is its own business; their texts are checked on the widget.
bool IsComposite(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QAbstractButton*>(w);
}

void Walk(QWidget* root, QWidget* w, QStringList& problems)
{
    QList<QWidget*> shown;
    // Overlap is judged only between direct siblings, leaving out top-level windows and widgets
    // hidden relative to root.
    const QList<QWidget*> children = w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        if (!child->isWindow() && child->isVisibleTo(root))
            shown << child;
    // j starts after i, so each pair is compared once and each overlap is reported once. Five
    // shown children make ten comparisons.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            QWidget* a = shown[i];
            QWidget* b = shown[j];
            if (IsQtInternal(a) || IsQtInternal(b) || !a->geometry().intersects(b->geometry()))
                continue;
            if (MayEnclose(a, b) || MayEnclose(b, a))
                continue;
            problems << QStringLiteral("%1 overlaps %2").arg(Describe(a), Describe(b));
        }
    }
    for (QWidget* child : std::as_const(shown)) {
        CheckWidget(child, problems);
        // A composite is checked as a whole but not entered, so Qt's pieces inside it raise no
        // messages.
        if (!IsComposite(child))
            Walk(root, child, problems);
    }
}

} // namespace

QStringList LayoutProblems(QWidget* root)
{
    QStringList problems;
    if (root == nullptr)
        return problems;
    // The root is checked here because Walk checks only children.
    CheckWidget(root, problems);
    Walk(root, root, problems);
    return problems;
}

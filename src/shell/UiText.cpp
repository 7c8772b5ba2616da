/*
 * Translates texts made by the core for display. UiText first translates the whole text in the
 * "Core" context. Only when that leaves the text unchanged does it try the CoreTextPatterns
 * patterns, which are compiled once into anchored regular expressions. The first pattern that
 * matches is translated, and its %N markers are filled with the captured values, each value itself
 * translated whole.
 */
#include "UiText.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <vector>

namespace {

constexpr char kContext[] = "Core";

struct Pattern
{
    const char* source;
    QRegularExpression match;
    std::vector<int> places; // the %N of each capture, in order
};

// "%1 and %2" -> ^(.*) and (.*)$; a %N used twice must hold the same value both times.
Pattern Compile(const char* source)
{
    // Only single-digit markers count, so "%10" reads as %1 followed by a literal "0".
    static const QRegularExpression marker(QStringLiteral("%([1-9])"));
    const QString text = QString::fromUtf8(source);
    QString expression = QStringLiteral("^");
    std::vector<int> places;
    qsizetype at = 0;
    for (auto it = marker.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The literal text between markers is escaped, so characters such as "." or "(" in the
        // source match only themselves.
        expression += QRegularExpression::escape(text.mid(at, m.capturedStart() - at));
        const int slot = m.captured(1).toInt();
        int seen = 0;
        // seen becomes the 1-based group of an earlier capture of the same slot; for "%1 of %2
        // (%1)" places is {1, 2} and the third marker becomes the backreference \1.
        for (size_t i = 0; i < places.size(); ++i)
            if (places[i] == slot)
                seen = static_cast<int>(i) + 1;
        if (seen)
            expression += QStringLiteral("\\%1").arg(seen);
        else {
            // The groups are lazy, but the ^ and $ anchors still force the whole text to match.
            expression += QStringLiteral("(.*?)");
            places.push_back(slot);
        }
        at = m.capturedEnd();
    }
    expression += QRegularExpression::escape(text.mid(at)) + QStringLiteral("$");
    // DotMatchesEverythingOption lets a captured value span line breaks.
    return {source, QRegularExpression(expression, QRegularExpression::DotMatchesEverythingOption),
            std::move(places)};
}

const std::vector<Pattern>& Patterns()
{
    // Built once, on first use, in the order CoreTextPatterns gives, which is the order the
    // patterns are tried.
    static const std::vector<Pattern> patterns = [] {
        std::vector<Pattern> list;
        int count = 0;
        const char* const* sources = CoreTextPatterns(&count);
        for (int i = 0; i < count; ++i)
            list.push_back(Compile(sources[i]));
        return list;
    }();
    return patterns;
}

QString Whole(const QByteArray& utf8)
{
    return QCoreApplication::translate(kContext, utf8.constData());
}

} // namespace

QString UiText(std::string_view text)
{
    const QByteArray utf8(text.data(), static_cast<qsizetype>(text.size()));
    const QString source = QString::fromUtf8(utf8);
    const QString whole = Whole(utf8);
    // A changed text means a whole translation exists; an empty text returns at once without
    // trying any pattern.
    if (whole != source || text.empty())
        return whole;
    for (const Pattern& p : Patterns()) {
        const QRegularExpressionMatch m = p.match.match(source);
        if (!m.hasMatch())
            continue;
        QString shown = QCoreApplication::translate(kContext, p.source);
        // The first matching pattern decides, so a match without a translation returns the source
        // unchanged even if a later pattern would also match.
        if (shown == QString::fromUtf8(p.source))
            return source; // no translation for this language
        // One pass, so a value that itself holds "%2" stays as typed; the values may be texts
        // of their own ("Please choose Baudrate from the list!").
        static const QRegularExpression marker(QStringLiteral("%([1-9])"));
        QString filled;
        qsizetype at = 0;
        for (auto it = marker.globalMatch(shown); it.hasNext();) {
            const QRegularExpressionMatch slot = it.next();
            filled += shown.mid(at, slot.capturedStart() - at);
            const int n = slot.captured(1).toInt();
            // A marker with no matching capture stays as written, for example "%3" in the
            // translation of a two-value pattern.
            QString value = slot.captured(0);
            for (size_t i = 0; i < p.places.size(); ++i)
                if (p.places[i] == n)
                    value = Whole(m.captured(static_cast<int>(i) + 1).toUtf8());
            filled += value;
            at = slot.capturedEnd();
        }
        shown = filled + shown.mid(at);
        return shown;
    }
    return source;
}

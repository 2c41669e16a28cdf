#include "core/HelpPageLimits.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace telkaro::help {
namespace {

constexpr std::size_t kMaxNesting = 64;
constexpr int kMaxTableNesting = 8;
constexpr qint64 kMaxTableWork = 1 << 18; // each character weighs 2 to the power of its table depth
constexpr qsizetype kMaxWord = 4000; // characters without a blank between them
constexpr qint64 kMaxStyleWork = 4000000; // style rules times elements

bool isSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

bool isVoid(const QString &name)
{
    static const QStringList kVoid = {
        "area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param", "source", "track", "wbr"};
    return kVoid.contains(name);
}

// Elements whose content the engine takes as text up to their end tag.
bool isRawText(const QString &name)
{
    return name == u"style" || name == u"script" || name == u"title" || name == u"textarea";
}

// Tags that end an open one of their own kind instead of nesting in it. Only
// the cases the engine is known to treat so are counted as siblings; any
// other tag counts as nested, so the count is never below the engine's.
bool endsItsOwnKind(const QString &name)
{
    static const QStringList kSiblings = {"p", "li", "dt", "dd", "tr", "td", "th", "thead", "tbody"};
    return kSiblings.contains(name);
}

// Tags that start or end a line of their own, and so end a word.
bool breaksLines(const QString &name)
{
    static const QStringList kBlocks = {"blockquote", "br", "dd", "div", "dl", "dt", "h1", "h2", "h3", "h4", "h5", "h6",
        "hr", "li", "ol", "p", "pre", "table", "td", "th", "tr", "ul"};
    return kBlocks.contains(name);
}

class PageScan
{
public:
    explicit PageScan(QStringView page)
        : m_page(page)
    {}

    bool fits()
    {
        while (m_fits && m_at < m_page.size()) {
            if (m_page[m_at] == u'<' && m_at + 1 < m_page.size())
                markup();
            else
                text(m_page[m_at++]);
        }
        return m_fits && m_elements * m_styleRules <= kMaxStyleWork;
    }

private:
    void text(QChar c)
    {
        m_word = isSpace(c) ? 0 : m_word + 1;
        m_fits = m_fits && m_word <= kMaxWord;
        weigh();
    }

    // Every character, markup too, weighs by its table depth; markup ends no word.
    void weigh()
    {
        m_tableWork += qint64(1) << m_tables;
        m_fits = m_fits && m_tableWork <= kMaxTableWork;
    }

    void skipTo(QStringView end)
    {
        const qsizetype found = m_page.indexOf(end, m_at, Qt::CaseInsensitive);
        const qsizetype stop = found < 0 ? m_page.size() : found + end.size();
        for (; m_fits && m_at < stop; ++m_at)
            weigh();
    }

    void markup()
    {
        const QStringView rest = m_page.sliced(m_at);
        if (rest.startsWith(u"<!--")) {
            skipTo(u"-->");
        } else if (rest.startsWith(u"<!") || rest.startsWith(u"<?")) {
            skipTo(u">");
        } else if (rest.startsWith(u"</")) {
            m_at += 2;
            close(tagName());
            skipTo(u">");
        } else if (rest[1].isLetter()) {
            ++m_at;
            open(tagName());
        } else {
            text(m_page[m_at++]);
        }
    }

    QString tagName()
    {
        const qsizetype start = m_at;
        for (; m_at < m_page.size() && (m_page[m_at].isLetterOrNumber() || m_page[m_at] == u'-'); ++m_at)
            weigh();
        return m_page.sliced(start, m_at - start).toString().toLower();
    }

    // The rest of a start tag, quoted values included; true when it ends in "/>".
    bool skipAttributes()
    {
        QChar quote;
        QChar last;
        for (; m_at < m_page.size(); ++m_at) {
            const QChar c = m_page[m_at];
            weigh();
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                ++m_at;
                return last == u'/';
            }
            if (!isSpace(c))
                last = c;
        }
        return false;
    }

    void open(const QString &name)
    {
        ++m_elements;
        if (breaksLines(name))
            m_word = 0;
        const bool selfClosing = skipAttributes();
        if (isRawText(name)) {
            rawText(name);
            return;
        }
        if (selfClosing || isVoid(name))
            return;
        if (name == u"tr" && top() == u"td")
            pop();
        if (endsItsOwnKind(name) && top() == name)
            pop();
        m_open.push_back(name);
        if (name == u"table")
            ++m_tables;
        m_fits = m_fits && m_open.size() <= kMaxNesting && m_tables <= kMaxTableNesting;
    }

    void rawText(const QString &name)
    {
        const qsizetype start = m_at;
        skipTo(QStringLiteral("</") + name);
        if (name == u"style")
            m_styleRules += m_page.sliced(start, m_at - start).count(u'{');
        skipTo(u">");
    }

    void close(const QString &name)
    {
        if (breaksLines(name))
            m_word = 0;
        const auto match = std::find(m_open.rbegin(), m_open.rend(), name);
        if (match == m_open.rend())
            return;
        const std::size_t keep = m_open.size() - (match - m_open.rbegin()) - 1;
        while (m_open.size() > keep)
            pop();
    }

    QString top() const { return m_open.empty() ? QString() : m_open.back(); }
    void pop()
    {
        if (m_open.back() == u"table")
            --m_tables;
        m_open.pop_back();
    }

    QStringView m_page;
    qsizetype m_at = 0;
    bool m_fits = true;
    std::vector<QString> m_open;
    int m_tables = 0;
    qint64 m_tableWork = 0;
    qsizetype m_word = 0;
    qint64 m_elements = 0;
    qint64 m_styleRules = 0;
};

} // namespace

bool fitsTheViewer(QStringView page) { return page.size() <= kMaxPageCharacters && PageScan(page).fits(); }

} // namespace telkaro::help

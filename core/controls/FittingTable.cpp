#include "core/controls/FittingTable.h"

#include <QtCore/QHash>
#include <QtGui/QFontMetricsF>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// The advances of the Latin-1 characters in one font, and the kerning of
// each pair of them, each learned when first met.
struct FittingTable::Advances {
    explicit Advances(const QFont& f) : font(f), metrics(f)
    {
        for (int code = 0; code < 256; ++code) {
            single[static_cast<std::size_t>(code)] = metrics.horizontalAdvance(QChar(static_cast<char16_t>(code)));
        }
        pairs.assign(256 * 256, std::numeric_limits<float>::quiet_NaN());
    }
    qreal kerning(char16_t a, char16_t b)
    {
        float& known = pairs[static_cast<std::size_t>(a) << 8 | b];
        if (std::isnan(known)) {
            const QChar both[2] = {QChar(a), QChar(b)};
            known = static_cast<float>(metrics.horizontalAdvance(QString(both, 2)) - single[a] - single[b]);
        }
        return known;
    }

    QFont font;
    QFontMetricsF metrics;
    std::array<qreal, 256> single{};
    std::vector<float> pairs;
};

FittingTable::FittingTable(QWidget* parent) : QTableView(parent) {}

FittingTable::~FittingTable() = default;

void FittingTable::learnFont(const QFont& font) const
{
    if (m_advances && m_advances->font == font) { return; }
    // The fonts learned so far, the last one used first; views live on the
    // program's one interface thread. Kept to the program's end and never
    // destroyed: a font outliving the application's font cache would be
    // destroyed after it.
    static auto& learned = *new std::vector<std::shared_ptr<Advances>>;
    constexpr std::size_t kFontsKept = 8;
    auto known = std::find_if(learned.begin(), learned.end(), [&](const auto& a) { return a->font == font; });
    if (known == learned.end()) {
        if (learned.size() == kFontsKept) { learned.pop_back(); }
        learned.insert(learned.begin(), std::make_shared<Advances>(font));
        known = learned.begin();
    }
    m_advances = *known;
}

qreal FittingTable::estimate(const QString& text) const
{
    Advances& a = *m_advances;
    qreal widest = 0;
    qreal line = 0;
    char16_t before = 0;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\n' || code == 0x2028) {
            widest = std::max(widest, line);
            line = 0;
            before = 0;
            continue;
        }
        if (code > 0xff || code < 0x20) {
            // Beyond what is learned (a control character, a letter of
            // another script): the lines laid out as the font shapes them.
            qreal shaped = 0;
            for (const QStringView part : QStringView(text).split(QChar(0x2028))) {
                shaped = std::max(shaped, a.metrics.horizontalAdvance(part.toString()));
            }
            return shaped;
        }
        line += a.single[code];
        if (before != 0) { line += a.kerning(before, code); }
        before = code;
    }
    return std::max(widest, line);
}

int FittingTable::sizeHintForColumn(int column) const
{
    const QAbstractItemModel* source = model();
    if (!source || column < 0 || column >= source->columnCount(rootIndex())) { return -1; }
    ensurePolished();
    const int precision = horizontalHeader()->resizeContentsPrecision();
    const int rows = precision > 0 ? std::min(source->rowCount(rootIndex()), precision) : source->rowCount(rootIndex());

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    learnFont(option.font);
    int hint = 0;
    const auto measure = [&](const QModelIndex& index) {
        hint = std::max(hint, itemDelegateForIndex(index)->sizeHint(option, index).width());
    };

    // Cells alike in all but their text, by whether they show a text and a tick.
    struct Estimated {
        qreal width;
        int row;
        QString text;
    };
    std::array<std::vector<Estimated>, 4> kinds;
    // Cells measured alone, by what their size follows.
    QHash<QString, int> alone;
    for (int row = 0; row < rows; ++row) {
        if (isRowHidden(row)) { continue; }
        const QModelIndex index = source->index(row, column, rootIndex());
        const auto* delegate = qobject_cast<const QStyledItemDelegate*>(itemDelegateForIndex(index));
        if (!delegate || index.data(Qt::SizeHintRole).isValid() || index.data(Qt::DecorationRole).isValid()) {
            measure(index);
            continue;
        }
        const QVariant display = index.data(Qt::DisplayRole);
        const bool hasText = display.isValid() && !display.isNull();
        const QVariant tick = index.data(Qt::CheckStateRole);
        const QVariant font = index.data(Qt::FontRole);
        QString text = hasText ? delegate->displayText(display, option.locale) : QString();
        if (font.isValid()) {
            const QString same = text + u'\x1f' + QString::number(hasText) + u'\x1f' + tick.toString() + u'\x1f'
                                 + font.toString();
            auto known = alone.constFind(same);
            if (known == alone.constEnd()) {
                known = alone.insert(same, itemDelegateForIndex(index)->sizeHint(option, index).width());
            }
            hint = std::max(hint, *known);
            continue;
        }
        const qreal width = hasText ? estimate(text) : 0;
        kinds[(hasText ? 2 : 0) + (tick.isValid() ? 1 : 0)].push_back({width, row, std::move(text)});
    }
    // Of each kind, the widest distinct texts by estimate (the first row of
    // those estimated alike), each measured once.
    for (const std::vector<Estimated>& cells : kinds) {
        std::vector<const Estimated*> taken;
        for (int k = 0; k < MeasuredCells; ++k) {
            const Estimated* widest = nullptr;
            for (const Estimated& cell : cells) {
                if (widest && (cell.width < widest->width || (cell.width == widest->width && cell.row > widest->row))) {
                    continue;
                }
                const bool measuredAlready = std::any_of(taken.begin(), taken.end(), [&](const Estimated* t) {
                    return t->width == cell.width && t->text == cell.text;
                });
                if (!measuredAlready) { widest = &cell; }
            }
            if (!widest) { break; }
            taken.push_back(widest);
            measure(source->index(widest->row, column, rootIndex()));
        }
    }
    return showGrid() ? hint + 1 : hint;
}

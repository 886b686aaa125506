/*
 * Shows kept findings in a table that can be filtered by level and sorted by column. The findings
 * are shared and never altered: the model holds a vector of their numbers, shown_, rebuilt after
 * each change of findings, level or sort, and each table row is looked up through it. The panel
 * joins that model to a table, a level choice and a count. It holds the same findings as the
 * model, so that a selected row can be turned into the room it concerns.
 */
#include "app/FindingsList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

#include "check/CheckRules.h"

namespace quarlex {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
// A string_view need not end in a zero byte, so the size is passed along.
QString u(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

FindingsModel::FindingsModel(QObject* parent) : QAbstractTableModel(parent) {}

void FindingsModel::setFindings(std::shared_ptr<const KeptFindings> findings) {
    // The row count comes from shown_, so it may change only between the begin and end of the
    // reset.
    beginResetModel();
    findings_ = std::move(findings);
    rebuild();
    endResetModel();
}

// The level is kept apart from the findings, so it also applies to the next list set.
void FindingsModel::setLevel(int severity) {
    beginResetModel();
    level_ = severity;
    rebuild();
    endResetModel();
}

// Filters first, then sorts what is left. It starts from the kept order each time, so an earlier
// sort has no influence on how ties fall in the next one.
void FindingsModel::rebuild() {
    shown_.clear();
    if (!findings_) return;
    shown_.reserve(findings_->size());
    for (size_t i = 0; i < findings_->size(); ++i) {
        if (level_ < 0 || static_cast<int>(findings_->row(i).severity) == level_)
            shown_.push_back(static_cast<uint32_t>(i));
    }
    // Without a sort column the findings stay in their kept order.
    if (sortColumn_ < 0) return;
    const KeptFindings& f = *findings_;
    // Strict "comes before" for ascending order; descending order calls it with its arguments
    // swapped. Rooms 5, 7, 5 in rows 0, 1, 2 then give 1, 0, 2, where reversing the ascending
    // result would give 1, 2, 0 and turn the ties around.
    const auto key = [&](uint32_t a, uint32_t b) {
        const KeptFindings::Row &ra = f.row(a), &rb = f.row(b);
        switch (sortColumn_) {
            case level:
                return ra.severity < rb.severity;
            case room:
                return ra.room < rb.room;
            case offset:
                return ra.offset < rb.offset;
            case code:
                // Orders by the code's text, as the column shows it, not by the rule's own value.
                return ruleInfo(ra.rule).code < ruleInfo(rb.rule).code;
            default:
                return f.message(a) < f.message(b);
        }
    };
    // Stable: equal keys keep file order, whichever way the column is sorted.
    if (sortOrder_ == Qt::AscendingOrder)
        std::stable_sort(shown_.begin(), shown_.end(), key);
    else
        std::stable_sort(shown_.begin(), shown_.end(),
                         [&](uint32_t a, uint32_t b) { return key(b, a); });
}

// Column -1 takes the sorting away and brings back the kept order.
void FindingsModel::sort(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged();
    sortColumn_ = column;
    sortOrder_ = order;
    rebuild();
    emit layoutChanged();
}

int FindingsModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent has none; Qt expects this of flat models.
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kColumns);
}

QVariant FindingsModel::data(const QModelIndex& index, int role) const {
    if (!findings_ || !index.isValid()) return {};
    // Turns the table row into the finding's number; the findings must not be addressed by the row
    // itself, which changes with filter and sort.
    const size_t i = shown_[static_cast<size_t>(index.row())];
    const KeptFindings::Row& r = findings_->row(i);
    if (role == Qt::ForegroundRole && index.column() == level) {
        const Rgb c = kLevelColours[static_cast<int>(r.severity)];
        return QColor(c.r, c.g, c.b);
    }
    if (role == Qt::TextAlignmentRole && (index.column() == room || index.column() == offset))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // The tooltip repeats the cell's text, so a message cut off by the column can be read whole.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case level:
            return u(severityName(r.severity));
        case room:
            // A room of 0 or less marks a finding that belongs to no polygon; it is shown as being
            // about the file.
            return r.room > 0 ? QVariant(static_cast<qlonglong>(r.room)) : QVariant(u("fichier"));
        case offset:
            return static_cast<qulonglong>(r.offset);
        case code:
            return u(ruleInfo(r.rule).code);
        default:
            return u(findings_->message(i));
    }
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kTitles[] = {"Niveau", "Polygone", "Octet", "Code", "Message"};
    // The bounds are checked before the title table is read; other sections get no title.
    return section >= 0 && section < columnCount() ? u(kTitles[section]) : QVariant();
}

FindingsPanel::FindingsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(u("constats"));
    model_ = new FindingsModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(u("listeConstats"));
    table_->setModel(model_);
    table_->setSortingEnabled(true);
    // Must follow setSortingEnabled, which sorts at once by the header's current section. Section
    // -1 removes the arrow and has the model sort by -1, so the list opens in kept order.
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    // Rows of one height: the view need not measure a million of them.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setWordWrap(false);
    table_->setColumnWidth(FindingsModel::level, 90);
    table_->setColumnWidth(FindingsModel::room, 70);
    table_->setColumnWidth(FindingsModel::offset, 80);
    table_->setColumnWidth(FindingsModel::code, 120);

    level_ = new QComboBox(this);
    level_->setObjectName(u("niveauConstats"));
    // Each entry carries the value setLevel takes, -1 for all levels, so the handler does not
    // depend on the entry's position.
    level_->addItem(u("Tous les niveaux"), -1);
    for (int s = 0; s < kSeverityCount; ++s)
        level_->addItem(u(severityName(static_cast<Severity>(s))), s);
    count_ = new QLabel(this);
    count_->setObjectName(u("nombreConstats"));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(u("Constats de la vérification :"), this);
    top->addWidget(title);
    top->addWidget(level_);
    top->addWidget(count_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(table_, 1);

    // Connected only after the entries are added, because adding the first one changes the current
    // index. The count is updated last, since it reads the model's new row count.
    connect(level_, &QComboBox::currentIndexChanged, this, [this] {
        model_->setLevel(level_->currentData().toInt());
        updateCount();
    });
    // The selection model exists once setModel has run, so this connection has to come after it.
    // Following the current row makes the arrow keys work like a click.
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid() || !findings_) return;
                const int64_t room = findings_->row(model_->findingAt(current.row())).room;
                // Findings about the file itself have no room to show, so selecting one emits
                // nothing.
                if (room > 0) emit roomChosen(room);
            });
}

void FindingsPanel::setFindings(std::shared_ptr<const KeptFindings> findings) {
    // The panel's copy is set before the model's, so a row change raised by the reset is looked up
    // in the new list.
    findings_ = findings;
    model_->setFindings(std::move(findings));
    updateCount();
}

void FindingsPanel::updateCount() {
    const int shown = model_->rowCount();
    const size_t all = findings_ ? findings_->size() : 0;
    // When the filter hides some findings both numbers appear, such as "12 constat(s) sur 40";
    // otherwise one is enough. Without findings both are 0 and the short form is used.
    count_->setText(static_cast<size_t>(shown) == all
                        ? u("%1 constat(s)").arg(shown)
                        : u("%1 constat(s) sur %2").arg(shown).arg(static_cast<qulonglong>(all)));
}

}  // namespace quarlex

// The findings list under the map: a table model over the kept findings (level, room, offset,
// code, message), sorted by any column and filtered by level through a list of row numbers, and
// the panel that shows it with its level choice.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/KeptFindings.h"

class QComboBox;
class QLabel;
class QTableView;

namespace quarlex {

class FindingsModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { level, room, offset, code, message, kColumns };

    explicit FindingsModel(QObject* parent = nullptr);
    void setFindings(std::shared_ptr<const KeptFindings> findings);
    // Shows the findings of one level only; -1 shows all.
    void setLevel(int severity);
    // The kept finding shown on a row.
    size_t findingAt(int row) const { return shown_[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

  private:
    void rebuild();

    std::shared_ptr<const KeptFindings> findings_;
    std::vector<uint32_t> shown_;  // kept finding numbers, in the order shown
    int level_ = -1;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

class FindingsPanel final : public QWidget {
    Q_OBJECT
  public:
    explicit FindingsPanel(QWidget* parent);
    void setFindings(std::shared_ptr<const KeptFindings> findings);
    FindingsModel* model() const { return model_; }
    QTableView* table() const { return table_; }

  signals:
    // The user chose a finding of this room.
    void roomChosen(qint64 room);

  private:
    void updateCount();

    FindingsModel* model_;
    QTableView* table_;
    QComboBox* level_;
    QLabel* count_;
    std::shared_ptr<const KeptFindings> findings_;
};

}  // namespace quarlex

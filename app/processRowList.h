// The process list kept as plain rows, for views that have no list widget to keep it in.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "senderView.h"

namespace qmb {

class ProcessRowList : public SenderView {
 public:
  int ProcessRowCount() const override { return static_cast<int>(rows_.size()); }
  ProcessRow ProcessRowAt(int row) const override { return rows_.at(Index(row)); }
  void AppendProcessRow(const ProcessRow& row) override { rows_.push_back(row); }
  void SetProcessRowStatus(int row, const QString& text) override {
    rows_.at(Index(row)).Status = text;
  }
  void DeleteProcessRow(int row) override {
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(Index(row)));
  }

  const std::vector<ProcessRow>& Rows() const { return rows_; }

 private:
  std::size_t Index(int row) const {
    if (row < 0 || row >= ProcessRowCount()) throw std::out_of_range("no such process row");
    return static_cast<std::size_t>(row);
  }

  std::vector<ProcessRow> rows_;
};

}  // namespace qmb

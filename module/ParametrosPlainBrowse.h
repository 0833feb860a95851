#pragma once

#include "framework/EntryGrid5.h"

namespace ui {
class DBGrid;
}

// The routine's screen until the parameters browse screen is part of the library: the companies
// that have a parameters row, read-only, on the generation-5 browse base.
class ParametrosPlainBrowse : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit ParametrosPlainBrowse(QWidget* parent = nullptr);

    ui::DBGrid* DBGrid1 = nullptr;
};

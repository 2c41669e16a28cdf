#pragma once

class QWidget;

namespace telkaro {

// The sample file is rewritten at every start, so entries are never edited in it.
void ShowSampleFileRefusal(QWidget *parent);

} // namespace telkaro

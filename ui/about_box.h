#pragma once

#include <QDialog>

namespace kodavci {

class Thakkindaform : public QDialog {
    Q_OBJECT
public:
    explicit Thakkindaform(QWidget *parent = nullptr);
    static QString websiteAddress();
};

} // namespace kodavci

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QFileDialog;
class QMessageBox;

// Prints the listing of the first window the routine shows into a PDF file, with no display and
// no printer: it presses the window's Print button and, in the preview that opens, "Salvar PDF",
// answering the file dialog with the file. Message boxes that appear on the way are told on
// stderr and closed (the run then fails), except the question whether to replace the file.
// The windows are driven through their object names, as any outside automation would.
class ListingPrinter : public QObject {
    Q_OBJECT
public:
    using Tell = std::function<void(const QString&)>;
    ListingPrinter(QString pdfFile, Tell say, Tell tell, QObject* parent = nullptr);

    bool active() const { return !pdfFile_.isEmpty(); }
    bool succeeded() const { return succeeded_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Step { WaitingForScreen, WaitingForPreview, Saving, Done };
    void windowShown(QWidget* window);
    void pressPrint();
    void saveFromPreview();
    void answerFileDialog(QFileDialog* dialog);
    void answerMessage(QMessageBox* box);
    void fail(const QString& why);

    QString pdfFile_;
    Tell say_;
    Tell tell_;
    Step step_ = Step::WaitingForScreen;
    bool succeeded_ = false;
    bool failed_ = false;
    QPointer<QWidget> screen_;
    QPointer<QWidget> preview_;
};

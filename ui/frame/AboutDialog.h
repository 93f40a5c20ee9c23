// The About box: the program's title line with its revision and version, the
// beta line, and the information strings of the loaded DAq and DAn modules,
// kept up to date while the box is open (a module changed through its
// "Change Module" button shows at once).
#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QTimerEvent;

class CDAboutDlg : public QDialog {
    Q_OBJECT
public:
    // title: "Varnex PC 2011 " + revision + " Version " + version.
    CDAboutDlg(std::string title, std::string beta, std::string daq, std::string dan, QWidget* parent = nullptr);

    // The box for the application's strings.
    static std::string TitleLine(const std::string& revision, const std::string& version);

    // The item texts, by the items' identifiers 1111 to 1114.
    QLabel* Item(int id) const;
    // One tick of the 100 ms refresh: the module strings as the application has them.
    void RefreshModuleInformation();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::string m_daq;
    std::string m_dan;
    QLabel* m_title;
    QLabel* m_beta;
    QLabel* m_daqLabel;
    QLabel* m_danLabel;
    int m_timer = 0;
};

// OnAppAbout: the box over the application's current strings, run modally.
void ShowAboutBox(QWidget* parent);

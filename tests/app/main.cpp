// kexuitests CLASS [Qt Test options]: runs one class of the desktop program's tests. Exit 77 tells
// CTest that the class skipped itself for want of the database server.
#include <QApplication>
#include <QTest>
#include <functional>
#include <iostream>
#include <map>
#include <memory>

#include "app/UiTestSupport.h"

// Each factory builds the object of one test class; main calls only the one whose name is given as
// the first argument, so a single run executes a single class.
std::unique_ptr<QObject> MakeDialogsTest();
std::unique_ptr<QObject> MakeMainWindowTest();
std::unique_ptr<QObject> MakeLayoutsTest();
std::unique_ptr<QObject> MakeSecondStartTest();
std::unique_ptr<QObject> MakePrintoutsTest();
std::unique_ptr<QObject> MakeSettingsDialogsTest();
std::unique_ptr<QObject> MakeFindAndChecksTest();
std::unique_ptr<QObject> MakeAccountantHelpTest();

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Keys must match the command-line class name exactly, and the usage text below lists the same
    // names, so both need changing together when a class is added.
    const std::map<std::string, std::function<std::unique_ptr<QObject>()>> classes = {
        {"Dialogs", MakeDialogsTest},
        {"MainWindow", MakeMainWindowTest},
        {"Layouts", MakeLayoutsTest},
        {"SecondStart", MakeSecondStartTest},
        {"Printouts", MakePrintoutsTest},
        {"SettingsDialogs", MakeSettingsDialogsTest},
        {"FindAndChecks", MakeFindAndChecksTest},
        {"AccountantHelp", MakeAccountantHelpTest},
    };
    // A missing or unknown class name exits with 2, a code kept apart from Qt Test's failure count
    // and from 77.
    if (argc < 2 || !classes.count(argv[1])) {
        std::cerr << "Usage: kexuitests Dialogs|MainWindow|Layouts|SecondStart|Printouts|SettingsDialogs|FindAndChecks|AccountantHelp [Qt Test options]\n";
        return 2;
    }
    std::unique_ptr<QObject> test = classes.at(argv[1])();
    // argv[1], the class name, is dropped so Qt Test sees only its own options; argv[0] stays
    // first because Qt Test reads the first element as the program name.
    QStringList args{QString::fromLocal8Bit(argv[0])};
    for (int i = 2; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const int failed = QTest::qExec(test.get(), args);
    // A failure outranks a skip: 77 is returned only when nothing failed, so CTest reports a
    // failing class as failed even if another of its tests skipped.
    if (failed == 0 && kex::test::AnySkipped()) return 77;
    return failed;
}

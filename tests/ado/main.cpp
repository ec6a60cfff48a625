// Runs the test classes of the data-access layer one after the other; a first
// argument naming one class ("TestOdbc ...") runs that class alone, with the
// remaining arguments.
#include <QCoreApplication>

#include <cstring>

int RunStatementTextTests(int argc, char **argv);
int RunDataLinkTests(int argc, char **argv);
int RunStationTests(int argc, char **argv);
int RunOdbcTests(int argc, char **argv);
int RunOleErrorsTests(int argc, char **argv);
int CreateWithoutDrivers(); // tst_Station.cpp

int main(int argc, char **argv)
{
    // The child run of TestStation::missingDrivers: no plugin folder at all.
    if (argc > 1 && std::strcmp(argv[1], "--without-drivers") == 0) {
        QCoreApplication::setLibraryPaths({});
        QCoreApplication app(argc, argv);
        return CreateWithoutDrivers();
    }
    QCoreApplication app(argc, argv);
    struct Class {
        const char *name;
        int (*run)(int, char **);
    };
    const Class classes[] = {{"TestStatementText", RunStatementTextTests},
                             {"TestDataLink", RunDataLinkTests},
                             {"TestStation", RunStationTests},
                             {"TestOdbc", RunOdbcTests},
                             {"TestOleErrors", RunOleErrorsTests}};
    // Qt Test passes on an exception that escaped a test function after
    // reporting it; count it as a failure instead of ending the run.
    auto run = [](const Class &c, int count, char **arguments) {
        try {
            return c.run(count, arguments);
        } catch (...) {
            return 1;
        }
    };
    if (argc > 1)
        for (const Class &c : classes)
            if (std::strcmp(argv[1], c.name) == 0) {
                argv[1] = argv[0];
                return run(c, argc - 1, argv + 1);
            }
    int failed = 0;
    for (const Class &c : classes)
        failed += run(c, argc, argv);
    return failed;
}

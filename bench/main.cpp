// acessos-bench [--repeat R] [sizes...]
//
// For each size N: a SQLite station database of N stations with one LOCAL row
// each; loading (FormShow of the real Tmain) and applying (a confirmed
// "Aplicar") against the sqlite3 shell running the same statements on a copy
// of the same file; and the peak memory of the program's side. The program's
// side of each size runs in a child process of its own (this program again,
// with --child), so that sizes do not share a heap and wait4 gives that
// child's peak RSS alone; the shell runs are started by the parent.

#include "Exception.h"
#include "MessageBox.h"
#include "TAdvComboBox.h"
#include "TApplication.h"
#include "_main.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const char *const successText = "Alteração finalizada com sucesso!";

[[noreturn]] void die(const std::string &message)
{
    std::fprintf(stderr, "acessos-bench: %s\n", message.c_str());
    std::exit(1);
}

double nowSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

struct Spawned {
    int status = 0;
    double seconds = 0;
    long maxRssKiB = 0;
    std::string output;
};

// Runs argv with stdin from inFile (or /dev/null) and stdout captured or sent
// to /dev/null; stderr stays ours. Times it from spawn to reaping.
Spawned spawn(const std::vector<std::string> &args, const std::string &inFile, bool capture)
{
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    if (capture && pipe(pipeFds) != 0)
        die("pipe: " + std::string(std::strerror(errno)));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inFile.empty() ? "/dev/null" : inFile.c_str(),
                                     O_RDONLY, 0);
    if (capture) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }

    Spawned result;
    const double start = nowSeconds();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        die("cannot start " + args[0] + ": " + std::strerror(rc));
    if (capture) {
        close(pipeFds[1]);
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
            if (n > 0)
                result.output.append(buffer, static_cast<size_t>(n));
        close(pipeFds[0]);
    }
    rusage usage{};
    while (wait4(pid, &result.status, 0, &usage) < 0) {
        if (errno != EINTR)
            die("wait4: " + std::string(std::strerror(errno)));
    }
    result.seconds = nowSeconds() - start;
    result.maxRssKiB = usage.ru_maxrss;
    return result;
}

bool succeeded(const Spawned &s)
{
    return WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0;
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        die("cannot write " + path.toStdString());
}

void copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        die("cannot copy " + from.toStdString() + " to " + to.toStdString());
}

std::string sqlite3Output(const QString &db, const QString &sql)
{
    const QString script = db + ".query.sql";
    writeFile(script, sql.toUtf8());
    Spawned s = spawn({"sqlite3", "-bail", db.toStdString()}, script.toStdString(), true);
    QFile::remove(script);
    if (!succeeded(s))
        die("sqlite3 failed on " + sql.left(60).toStdString());
    return s.output;
}

// The data-link file as Windows writes it: UTF-16LE with a byte-order mark, CRLF.
QByteArray dataLinkFile(const QString &initString)
{
    const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB "
                                        "initstring\r\n") +
                         initString + QStringLiteral("\r\n");
    QByteArray bytes("\xff\xfe", 2);
    for (QChar c : text) {
        const ushort u = c.unicode();
        bytes.append(char(u & 0xff));
        bytes.append(char(u >> 8));
    }
    return bytes;
}

QString valueOf(int codigo)
{
    return QString::number(codigo % 4);
}

void makeDatabase(const QString &path, int stations)
{
    // The index on configpostos.posto stands in for the installation's keys:
    // without one every per-station DELETE scans the whole table, on either side.
    const QString sql =
        QStringLiteral(
            "CREATE TABLE postos (codigo INTEGER PRIMARY KEY, descricao TEXT COLLATE NOCASE);\n"
            "CREATE TABLE configpostos (id INTEGER, posto INTEGER, seccao TEXT COLLATE NOCASE,\n"
            "  chave TEXT COLLATE NOCASE, valor TEXT COLLATE NOCASE);\n"
            "CREATE INDEX configpostos_posto ON configpostos (posto);\n"
            "BEGIN;\n"
            "WITH RECURSIVE n(i) AS\n"
            "  (SELECT 1 WHERE %1 > 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1)\n"
            "  INSERT INTO postos SELECT i, 'Posto ' || i FROM n;\n"
            "INSERT INTO configpostos\n"
            "  SELECT 0, codigo, 'OPCOES', 'LOCAL', CAST(codigo % 4 AS TEXT)\n"
            "  FROM postos ORDER BY codigo;\n"
            "COMMIT;\n")
            .arg(stations);
    QFile::remove(path);
    sqlite3Output(path, sql);
}

// The stored read statement, lines joined with CR LF. The shell has no
// ISNULL (in SQLite it is the postfix "IS NULL"), so it runs IFNULL, which
// is what ISNULL(a, b) means.
QString shellReadStatement()
{
    const QStringList lines = {
        "SELECT ",
        "postos.codigo,",
        "postos.descricao,",
        "IFNULL(configpostos.valor, 0) AS valor",
        "FROM postos",
        "LEFT Join configpostos ON postos.codigo = configpostos.posto",
        "Where configpostos.Chave='Local'",
    };
    return lines.join("\r\n") + "\r\n;\n";
}

// What "Aplicar" does for each station, as one transaction per station.
QString shellApplyScript(int stations)
{
    QString script;
    script.reserve(stations * 190);
    for (int codigo = 1; codigo <= stations; ++codigo) {
        script +=
            QStringLiteral("BEGIN;\nDELETE FROM configpostos WHERE posto=%1 AND chave='LOCAL';\n"
                           "INSERT INTO configpostos (id, posto, seccao, chave, valor)\n"
                           "VALUES (0, %1, 'OPCOES', 'LOCAL', '%2');\nCOMMIT;\n")
                .arg(codigo)
                .arg(valueOf(codigo));
    }
    return script;
}

// The program's side, in the child: FormShow and a confirmed "Aplicar" on the
// real Tmain in dir, whose Talvex.UDL names the station database there.
int runChild(int argc, char **argv, const char *dir)
{
    if (chdir(dir) != 0)
        die(std::string("cannot enter ") + dir);
    qputenv("QT_QPA_PLATFORM", "offscreen");

    TApplication application(argc, argv);
    application.Initialize();

    int successBoxes = 0;
    QString otherBox;
    MessageBoxSeam::setHandler([&](const QString &text, const QString &caption, unsigned flags) {
        if (flags & MB_YESNO)
            return int(IDYES);
        if (text == QString::fromUtf8(successText) && caption == QLatin1String("Aviso"))
            ++successBoxes;
        else
            otherBox = caption + ": " + text;
        return int(IDOK);
    });

    application.CreateForm(unit_main::main);
    Tmain *form = unit_main::main;

    qint64 loadNs = 0;
    qint64 applyNs = 0;
    try {
        QElapsedTimer timer;
        timer.start();
        form->FormShow(form);
        loadNs = timer.nsecsElapsed();

        timer.restart();
        form->AdvGlassButton3Click(form);
        applyNs = timer.nsecsElapsed();
    } catch (const Exception &e) {
        std::fprintf(stderr, "acessos-bench: %s: %s\n", e.ClassName(),
                     e.Message().toUtf8().constData());
        return 2;
    }
    if (successBoxes != 1 || !otherBox.isEmpty()) {
        std::fprintf(stderr, "acessos-bench: Aplicar did not end with its success box (%s)\n",
                     otherBox.toUtf8().constData());
        return 2;
    }
    std::printf("%lld %lld %d\n", static_cast<long long>(loadNs), static_cast<long long>(applyNs),
                form->cbposto->ItemCount());
    std::fflush(stdout);
    application.DestroyComponents();
    return 0;
}

struct ChildRun {
    double loadSeconds = 0;
    double applySeconds = 0;
    long maxRssKiB = 0;
};

ChildRun runProgramSide(const QString &master, const QString &dir, int stations)
{
    QDir().mkpath(dir);
    copyFile(master, dir + "/stations.db");
    writeFile(dir + "/Talvex.UDL", dataLinkFile("Provider=SQLite;Data Source=stations.db"));

    Spawned s = spawn({"/proc/self/exe", "--child", dir.toStdString()}, "", true);
    if (!succeeded(s))
        die("the program's side failed for " + std::to_string(stations) + " stations");
    long long loadNs = 0, applyNs = 0;
    int items = -1;
    if (std::sscanf(s.output.c_str(), "%lld %lld %d", &loadNs, &applyNs, &items) != 3)
        die("unreadable child output: " + s.output);
    if (items != stations)
        die("FormShow listed " + std::to_string(items) + " of " + std::to_string(stations) +
            " stations");

    // Aplicar must have left exactly one LOCAL row per station.
    const std::string check = sqlite3Output(
        dir + "/stations.db",
        "SELECT COUNT(*), COUNT(DISTINCT posto) FROM configpostos WHERE chave = 'LOCAL';\n");
    const std::string expected = std::to_string(stations) + "|" + std::to_string(stations) + "\n";
    if (check != expected)
        die("after Aplicar the LOCAL rows are " + check + " for " + std::to_string(stations) +
            " stations");

    return {loadNs / 1e9, applyNs / 1e9, s.maxRssKiB};
}

// Wall time of `sqlite3 db < script` less that of a run that only opens the
// file and runs one trivial statement: what is left is the statements' work.
// Each is the best of `runs` runs.
double shellSeconds(const QString &db, const QString &script, const QString &baselineScript,
                    int runs)
{
    auto best = [&](const QString &file) {
        double seconds = 1e300;
        for (int i = 0; i < runs; ++i) {
            Spawned s = spawn({"sqlite3", "-bail", db.toStdString()}, file.toStdString(), false);
            if (!succeeded(s))
                die("sqlite3 failed on " + file.toStdString());
            seconds = std::min(seconds, s.seconds);
        }
        return seconds;
    };
    const double base = best(baselineScript);
    return std::max(0.0, best(script) - base);
}

QString formatSeconds(double s)
{
    if (s < 0.01)
        return QString::number(s * 1000, 'f', 2) + " ms";
    if (s < 1)
        return QString::number(s * 1000, 'f', 1) + " ms";
    return QString::number(s, 'f', 2) + " s";
}

QString ratio(double program, double shell)
{
    if (shell <= 0)
        return QStringLiteral("-");
    return QString::number(program / shell, 'f', 2) + "x";
}

int usage()
{
    std::fprintf(
        stderr,
        "usage: acessos-bench [--repeat R] [sizes...]   (default sizes 100 1000 10000 100000)\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, argv[2]);

    int repeat = 1;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--repeat" && i + 1 < argc) {
            repeat = std::atoi(argv[++i]);
            if (repeat < 1)
                return usage();
        } else if (arg == "-h" || arg == "--help") {
            usage();
            return 0;
        } else {
            char *end = nullptr;
            const long n = std::strtol(arg.c_str(), &end, 10);
            if (arg.empty() || *end != '\0' || n < 1 || n > 10000000)
                return usage();
            sizes.push_back(static_cast<int>(n));
        }
    }
    if (sizes.empty())
        sizes = {100, 1000, 10000, 100000};

    QTemporaryDir work;
    if (!work.isValid())
        die("no temporary folder");
    const QString root = work.path();
    // Qt wants a private runtime folder; give the children one in ours.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        QDir(root).mkdir("runtime");
        QFile::setPermissions(root + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + "/runtime"));
    }
    const QString readScript = root + "/read.sql";
    const QString baselineScript = root + "/baseline.sql";
    writeFile(baselineScript, "SELECT 1;\n");

    // The program's own footprint with one station (FormShow needs a first
    // one), against which the growth per station is reckoned.
    const QString smallestDb = root + "/one.db";
    makeDatabase(smallestDb, 1);
    long baseRss = 0;
    double baseLoad = 1e300;
    for (int r = 0; r < repeat; ++r) {
        const ChildRun one = runProgramSide(smallestDb, root + "/one", 1);
        baseRss = std::max(baseRss, one.maxRssKiB);
        baseLoad = std::min(baseLoad, one.loadSeconds);
    }

    std::printf("%9s | %-34s | %-34s | %s\n", "stations", "loading: program / shell / ratio",
                "applying: program / shell / ratio", "peak RSS (growth per station)");
    const QString fixed =
        QStringLiteral("target <= 1.5x; 1 station: %1").arg(formatSeconds(baseLoad));
    std::printf("%9s | %-34s | %-34s | %.1f MiB with one station\n", "", fixed.toUtf8().constData(),
                "target <= 1.2x", baseRss / 1024.0);
    std::fflush(stdout);

    for (int stations : sizes) {
        const QString master = root + "/master.db";
        makeDatabase(master, stations);
        const QString applyScript = root + "/apply.sql";
        writeFile(applyScript, shellApplyScript(stations).toUtf8());
        // One shell start-up varies by about a millisecond, more than a small
        // read takes: a small read runs several times in one shell, per run.
        const int reads = std::clamp(20000 / stations, 1, 200);
        writeFile(readScript, shellReadStatement().repeated(reads).toUtf8());

        double programLoad = 1e300, programApply = 1e300, shellLoad = 1e300, shellApply = 1e300;
        long rss = 0;
        for (int r = 0; r < repeat; ++r) {
            const ChildRun child = runProgramSide(master, root + "/program", stations);
            programLoad = std::min(programLoad, child.loadSeconds);
            programApply = std::min(programApply, child.applySeconds);
            rss = std::max(rss, child.maxRssKiB);

            const QString shellDb = root + "/shell.db";
            copyFile(master, shellDb);
            shellLoad =
                std::min(shellLoad, shellSeconds(shellDb, readScript, baselineScript, 3) / reads);
            shellApply =
                std::min(shellApply, shellSeconds(shellDb, applyScript, baselineScript, 1));
        }

        const QString load = QStringLiteral("%1 / %2 / %3")
                                 .arg(formatSeconds(programLoad), formatSeconds(shellLoad),
                                      ratio(programLoad, shellLoad));
        const QString apply = QStringLiteral("%1 / %2 / %3")
                                  .arg(formatSeconds(programApply), formatSeconds(shellApply),
                                       ratio(programApply, shellApply));
        const double perStation = stations > 1 ? (rss - baseRss) * 1024.0 / (stations - 1) : 0;
        std::printf("%9d | %-34s | %-34s | %.1f MiB (%.0f bytes)\n", stations,
                    load.toUtf8().constData(), apply.toUtf8().constData(), rss / 1024.0,
                    perStation);
        std::fflush(stdout);
    }
    return 0;
}

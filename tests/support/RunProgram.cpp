/*
 * Runs a command through popen and gathers its output, error text and exit code. The pipe carries
 * standard output only, so standard error goes through a temporary file.
 */
#include "support/RunProgram.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace reef::test {

ProgramRun runProgram(const std::string& commandLine) {
    char tmpl[] = "/tmp/reef-run-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd >= 0)
        close(fd);
    const std::string errFile = tmpl;
    ProgramRun r;
    FILE* p = popen((commandLine + " < /dev/null 2> '" + errFile + "'").c_str(), "r");
    if (!p)
        return r;
    std::string line;
    char buf[8192];
    // A line longer than the buffer arrives in pieces, which are joined until the newline comes.
    while (fgets(buf, sizeof buf, p)) {
        line += buf;
        if (line.back() == '\n') {
            line.pop_back();
            r.out.push_back(line);
            line.clear();
        }
    }
    if (!line.empty())
        r.out.push_back(line);
    // Waiting here for the program's end means its error file is complete before it is read.
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream s;
    s << std::ifstream(errFile).rdbuf();
    r.err = s.str();
    std::remove(errFile.c_str());
    return r;
}

} // namespace reef::test

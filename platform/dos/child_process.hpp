#pragma once
// Starting child programs and waiting for them. A program is given by its path (never looked
// up along PATH) and an argument vector built from the pieces of its command tail, so a path
// holding blanks stays one argument. The child inherits the working directory and the
// environment.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Why a program could not be started, in the codes the workbench's messages are chosen by.
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorNotEnoughMemory = 8;

struct ChildOutcome {
    int startError = 0;  // 0 when the program ran, else one of the codes above
    int exitCode = 0;    // the low 8 bits of the child's exit status; 128 + signal if killed
    int killedBy = 0;    // the signal that ended the child, 0 when it exited by itself
    bool started() const { return startError == 0; }
    // A killed child never finished its job, whatever its exit code would have said.
    bool killed() const { return killedBy != 0; }
};

// What a child wrote to standard output on its way through this process.
struct OutputSeen {
    bool any = false;
    char lastByte = 0;  // the last byte written, when there was any
};

// Gives the terminal to a child program and takes it back afterwards; the text console
// implements it so that the child can use the screen and the workbench's screen comes back.
class TerminalHandoff {
  public:
    virtual ~TerminalHandoff() = default;
    virtual void suspend() = 0;
    virtual void resume() = 0;
};

class ProcessRunner {
  public:
    // Takes each piece of a child's output as it comes.
    using OutputTaker = std::function<void(std::string_view)>;

    virtual ~ProcessRunner() = default;
    // The child uses the terminal.
    virtual ChildOutcome run(const std::string& program,
                             const std::vector<std::string>& arguments) = 0;
    // The child's standard output and error are collected into output (its input is empty),
    // so that the caller can show them on its own screen; for programs that only report.
    virtual ChildOutcome runCollectingOutput(const std::string& program,
                                             const std::vector<std::string>& arguments,
                                             std::string& output) = 0;
    // As runCollectingOutput, but each piece the child writes is handed over at once, so
    // that the caller can show it while the child still runs. By default the whole output
    // is handed over in one piece when the child has ended.
    virtual ChildOutcome runShowingOutput(const std::string& program,
                                          const std::vector<std::string>& arguments,
                                          const OutputTaker& take);
    // The child uses the terminal, but its standard output passes through this process on
    // the way to ours, so that the caller learns where the child left the cursor.
    virtual ChildOutcome runPassingOutputThrough(const std::string& program,
                                                 const std::vector<std::string>& arguments,
                                                 OutputSeen& seen) = 0;
};

// Starts real processes. Whatever this process has written to standard output so far is
// flushed first, so that it comes before the child's output.
class SystemProcessRunner : public ProcessRunner {
  public:
    explicit SystemProcessRunner(TerminalHandoff* handoff = nullptr) : handoff_(handoff) {}
    ChildOutcome run(const std::string& program,
                     const std::vector<std::string>& arguments) override;
    ChildOutcome runCollectingOutput(const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     std::string& output) override;
    ChildOutcome runShowingOutput(const std::string& program,
                                  const std::vector<std::string>& arguments,
                                  const OutputTaker& take) override;
    ChildOutcome runPassingOutputThrough(const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         OutputSeen& seen) override;

  private:
    TerminalHandoff* handoff_;
};

// Maps an errno from starting a program to the start error codes above.
int startErrorFor(int errorNumber, const std::string& program);

// Remembers every start; answers with the outcomes it was given (exit code 0 when it has none
// left), or passes the start on to another runner. The outputs given stand for what
// collecting and passing-through runs saw.
class RecordingProcessRunner : public ProcessRunner {
  public:
    struct Start {
        std::string program;
        std::vector<std::string> arguments;
    };

    explicit RecordingProcessRunner(ProcessRunner* passOn = nullptr) : passOn_(passOn) {}
    ChildOutcome run(const std::string& program,
                     const std::vector<std::string>& arguments) override;
    ChildOutcome runCollectingOutput(const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     std::string& output) override;
    ChildOutcome runShowingOutput(const std::string& program,
                                  const std::vector<std::string>& arguments,
                                  const OutputTaker& take) override;
    ChildOutcome runPassingOutputThrough(const std::string& program,
                                         const std::vector<std::string>& arguments,
                                         OutputSeen& seen) override;

    std::vector<Start> starts;
    std::vector<ChildOutcome> outcomes;  // handed out front to back
    std::vector<std::string> outputs;    // likewise, for collecting and passing-through runs

  private:
    ProcessRunner* passOn_;
};

}  // namespace dos

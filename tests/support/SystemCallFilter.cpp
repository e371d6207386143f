#include "tests/support/SystemCallFilter.h"

#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace {

#if defined(__x86_64__)
constexpr unsigned NativeArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned NativeArchitecture = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned NativeArchitecture = 0;
#endif

constexpr std::size_t NumberOffset = offsetof(seccomp_data, nr);
constexpr std::size_t ArchitectureOffset = offsetof(seccomp_data, arch);
// The low half of an argument on a little-endian processor, where the flags of an open are.
constexpr std::size_t ArgumentOffset(int Argument) { return offsetof(seccomp_data, args) + 8 * Argument; }

using TProgram = std::vector<sock_filter>;

sock_filter Load(std::size_t Offset)
{
    return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<__u32>(Offset));
}
sock_filter Return(__u32 Action) { return BPF_STMT(BPF_RET | BPF_K, Action); }
// Skips the next Skip instructions unless the loaded value equals Value.
sock_filter UnlessEqual(__u32 Value, __u8 Skip)
{
    return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, Value, 0, Skip);
}
// The bit of the open flags that asks for an unnamed file (O_TMPFILE also holds O_DIRECTORY).
constexpr __u32 UnnamedFileFlag = O_TMPFILE & ~O_DIRECTORY;

// Every call of another processor's numbering is let through; the program's own checks follow.
TProgram Start()
{
    return {Load(ArchitectureOffset), BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, NativeArchitecture, 1, 0),
        Return(SECCOMP_RET_ALLOW)};
}

bool Install(TProgram Program)
{
    if (NativeArchitecture == 0)
        return false;
    Program.push_back(Return(SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(Program.size()), Program.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter, 0, 0) == 0;
}

// The call Number with the O_TMPFILE bit in argument FlagsArgument fails with EOPNOTSUPP.
void RefuseTemporaryFlag(TProgram& Program, int Number, int FlagsArgument)
{
    Program.insert(Program.end(),
        {Load(NumberOffset), UnlessEqual(static_cast<__u32>(Number), 3), Load(ArgumentOffset(FlagsArgument)),
            BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, UnnamedFileFlag, 0, 1),
            Return(SECCOMP_RET_ERRNO | EOPNOTSUPP)});
}

// The call Number does what Action says.
void Answer(TProgram& Program, int Number, __u32 Action)
{
    Program.insert(
        Program.end(), {Load(NumberOffset), UnlessEqual(static_cast<__u32>(Number), 1), Return(Action)});
}

} // namespace

bool RefuseUnnamedTemporaryFiles()
{
    TProgram program = Start();
#ifdef SYS_open
    RefuseTemporaryFlag(program, SYS_open, 1);
#endif
    RefuseTemporaryFlag(program, SYS_openat, 2);
    return Install(std::move(program));
}

bool RefuseLinkingByName()
{
    TProgram program = Start();
#ifdef SYS_link
    Answer(program, SYS_link, SECCOMP_RET_ERRNO | ENOENT);
#endif
    Answer(program, SYS_linkat, SECCOMP_RET_ERRNO | ENOENT);
    return Install(std::move(program));
}

bool KillAtRename()
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    TProgram program = Start();
#ifdef SYS_rename
    Answer(program, SYS_rename, SECCOMP_RET_KILL_PROCESS);
#endif
    Answer(program, SYS_renameat, SECCOMP_RET_KILL_PROCESS);
    Answer(program, SYS_renameat2, SECCOMP_RET_KILL_PROCESS);
    return Install(std::move(program));
}

bool SystemCallFiltersAvailable()
{
    TChildProcess child([] { return RefuseUnnamedTemporaryFiles() ? 0 : 1; });
    return child.Wait() == 0;
}

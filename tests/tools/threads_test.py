#!/usr/bin/env python3
"""Gives `tools/threads --judge` folders of reports, written as the thread sanitizer writes them, that must pass or
fail, so that a judge that passes what the rule forbids is seen."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

TOOL = Path(__file__).resolve().parent.parent.parent / "tools" / "threads"
LINE = "=================="

LIB, SWITCH, TSAN, CXX = "libswarm.so", "swarm-switch", "libtsan.so.2", "libstdc++.so.6"
CREATE = [
    ("pthread_create", "../../../../src/libsanitizer/tsan/tsan_interceptors_posix.cpp:1001", TSAN),
    ("std::thread::_M_start_thread(std::unique_ptr<std::thread::_State, std::default_delete<std::thread::_State> >, "
     "void (*)())", "<null>", CXX),
]
THREAD_BODY = [
    ("std::function<void ()>::operator()() const", "/usr/include/c++/12/bits/std_function.h:591", SWITCH),
    ("std::thread::_State_impl<std::thread::_Invoker<std::tuple<std::function<void ()> > > >::_M_run()",
     "/usr/include/c++/12/bits/std_thread.h:210", SWITCH),
    ("<null>", "<null>", CXX),
]
LIBRARY_TASK = CREATE + [
    ("OSK_TaskCreate", "../../platform/standin/kernel/tasks.cpp:27", SWITCH),
    ("STK_PthreadCreate", "../../src/pub/os/threads.cpp:90", LIB),
]
START = [("STK_LCM_FCM_PRO_ThreeStagesInit", "../../src/pub/startup.cpp:158", LIB),
         ("STK_Entry", "../../src/pub/startup.cpp:97", LIB)]
HOST_START = [("lab::Host::StartLibrary()", "../../lab/switch/host.cpp:74", SWITCH)] + THREAD_BODY
OBSERVER = [
    ("lab::Observe()", "../../lab/switch/observer.cpp:110", SWITCH),
    ("lab::LabLink::Run()", "../../lab/switch/lab_link.cpp:38", SWITCH),
    ("main", "../../lab/switch/main.cpp:11", SWITCH),
]

# The threads of a switch whose start the lab marks: the host's thread T3 runs the start as T4 'library start'.
THREADS = {
    3: ("", 2203, "main thread", CREATE + [("lab::Host::Start()", "../../lab/switch/host.cpp:39", SWITCH)] + OBSERVER[1:]),
    4: (" 'library start'", 0, "thread T3", [("lab::StartMark::StartMark()", "../../lab/switch/start_mark.cpp:18",
                                              SWITCH)] + HOST_START),
    5: (" 'STK_LCM'", 2205, "thread T4", LIBRARY_TASK + [("STK_LCM_Init", "../../src/lcm/thread.cpp:195", LIB)] + START),
    6: (" 'STK_PRO'", 2206, "thread T4", LIBRARY_TASK + [("STK_PRO_Init", "../../src/pro/thread.cpp:150", LIB)] + START),
    7: ("", 2207, "thread T3", CREATE + [("lab::Management::Start()", "../../lab/switch/management.cpp:48", SWITCH)]
        + HOST_START),
}
# As the lab ran before it marked the start: T3 runs it itself, and goes on into the management's start.
UNMARKED = dict(THREADS)
for number in (5, 6):
    UNMARKED[number] = (THREADS[number][0], THREADS[number][1], "thread T3", THREADS[number][3])

# Where the threads write and read.
LCM_WRITE = [("STK_LCM_RcvHello", "../../src/lcm/link/hello.cpp:88", LIB),
             ("STK_LCM_ThreadRxEntry", "../../src/lcm/thread.cpp:120", LIB)]
LCM_READ = [("STK_LCM_GetLCMLocalInfo", "../../src/lcm/local_info.cpp:30", LIB)] + OBSERVER
PRO_WRITE = [("STK_PRO_SetBoardStkRole", "../../src/pro/records.cpp:140", LIB),
             ("STK_PRO_ThreadRxEntry", "../../src/pro/thread.cpp:190", LIB)]
PRO_READ = [("STK_PRO_GetSwitchInfo", "../../src/pro/records.cpp:79", LIB)] + OBSERVER
START_WRITE = [("STK_PRO_GlobalVarInit", "../../src/pro/start_values.cpp:107", LIB),
               ("STK_PRO_Init", "../../src/pro/thread.cpp:144", LIB)] + START + HOST_START
AFTER_START = [("STK_ADP_SetMngRunstate", "../../src/adp/management.cpp:61", LIB),
               ("lab::Management::Start()", "../../lab/switch/management.cpp:40", SWITCH)] + HOST_START
COUNT = [("std::__atomic_ref<unsigned int, true, false>::fetch_add(unsigned int, std::memory_order) const",
          "/usr/include/c++/12/bits/atomic_base.h:1585", LIB),
         ("swarm::CountShared(unsigned int&)", "../../src/base/shared_count.h:12", LIB),
         ("swarm::CountAllocation(unsigned int)", "../../src/pub/os/memory.cpp:28", LIB)]
LOST = None  # a stack that the sanitizer failed to restore

MODULE_BASE = 0x7F0000000000
LOCAL, MEMBERS, THREAD_TABLE = 0x7F00002A5000, 0x7F00002A6000, 0x7F00002A7000
HEAP = 0x7B1000000040


def stack(frames):
    if frames is LOST:
        return ["    [failed to restore the stack]"]
    return [f"    #{number} {function} {place} ({module}+0x{0x1000 + 0x10 * number:x})"
            for number, (function, place, module) in enumerate(frames)]


def access(kind, size, address, thread, frames, previous=False):
    kind = f"Previous {kind.lower()}" if previous else kind
    by = "main thread" if thread == 0 else f"thread T{thread}"
    return [f"  {kind} of size {size} at 0x{address:x} by {by}:", *stack(frames), ""]


def race(first, second, location, threads=THREADS, summary=True):
    """A data race between two accesses, each (kind, size, address, thread, frames), at LOCATION: (name, size, base)
    of a global, ("heap", size, base) of a heap block, or a line of another location."""
    lines = ["WARNING: ThreadSanitizer: data race (pid=2201)"]
    lines += access(*first) + access(*second, previous=True)
    if isinstance(location, str):
        lines += [f"  Location is {location}", ""]
    elif location[0] == "heap":
        lines += [f"  Location is heap block of size {location[1]} at 0x{location[2]:x} allocated by thread T6:",
                  *stack([("malloc", "../../../../src/libsanitizer/tsan/tsan_interceptors_posix.cpp:655", TSAN),
                          ("STK_Malloc", "../../src/pub/os/memory.cpp:40", LIB)] + PRO_WRITE), ""]
    else:
        name, size, base = location
        offset = base - MODULE_BASE
        lines += [f"  Location is global '{name}' of size {size} at 0x{base:x} ({LIB}+0x{offset:x})", ""]
    for number in sorted({first[3], second[3]} - {0}):
        name, tid, creator, frames = threads[number]
        state = "finished" if number == 4 else "running"
        lines += [f"  Thread T{number}{name} (tid={tid}, {state}) created by {creator} at:", *stack(frames), ""]
    if summary:
        function, place, _ = first[4][0]
        lines.append(f"SUMMARY: ThreadSanitizer: data race {place} in {function}")
    return lines


def boot(*reports, cut=None):
    """The file that a boot writes: its reports, and last a report that the end of the switch cut short."""
    lines = []
    for report in reports:
        lines += [LINE, *report, LINE]
    if cut is not None:
        lines += [LINE, *cut[: len(cut) // 2]]
    return "\n".join(lines) + "\n"


LOCAL_INFO = ("swarm::(anonymous namespace)::local_pool", 1024, LOCAL)
MEMBER_RECORDS = ("swarm::(anonymous namespace)::member_pool", 4488, MEMBERS)
THREAD_INFO = ("g_astThreadInfo", 1296, THREAD_TABLE)

# What a switch reports in every scenario, and passes: the lab reads the records that each thread writes, counts are
# bumped atomically by every thread, and the start gives the records their first values.
PASSING = [
    race(("Read", 4, LOCAL + 16, 0, LCM_READ), ("Write", 4, LOCAL + 16, 5, LCM_WRITE), LOCAL_INFO),
    race(("Read", 4, LOCAL + 20, 0, LCM_READ), ("Write", 1, LOCAL + 20, 5, LCM_WRITE), LOCAL_INFO),
    race(("Read", 8, MEMBERS + 264, 0, PRO_READ), ("Write", 8, MEMBERS + 264, 6, PRO_WRITE), MEMBER_RECORDS),
    race(("Read", 4, MEMBERS + 528, 5, LCM_READ), ("Write", 4, MEMBERS + 528, 6, PRO_WRITE), MEMBER_RECORDS),
    race(("Read", 4, THREAD_TABLE + 764, 0, OBSERVER), ("Atomic write", 4, THREAD_TABLE + 764, 5, COUNT), THREAD_INFO),
    race(("Atomic write", 4, THREAD_TABLE + 764, 6, COUNT), ("Atomic write", 4, THREAD_TABLE + 764, 4, COUNT),
         THREAD_INFO),
    # The start writes records that their own threads write later, in its stack or in a stack that is lost.
    race(("Read", 8, MEMBERS + 264, 0, PRO_READ), ("Write", 8, MEMBERS + 264, 4, START_WRITE), MEMBER_RECORDS),
    race(("Read", 4, MEMBERS, 0, PRO_READ), ("Write", 4, MEMBERS, 4, LOST), MEMBER_RECORDS),
    race(("Read", 4, LOCAL, 0, LCM_READ), ("Write", 4, LOCAL, 4, LOST), LOCAL_INFO),
    race(("Read", 4, 0x7BA0000000C0, 0, PRO_READ), ("Write", 8, 0x7BA0000000C0, 6, PRO_WRITE),
         "file descriptor 12 created by thread T6 at:"),
]


def judge(switches):
    """Runs the judge on folders of switches, each {file: text}; returns its exit status and output."""
    with tempfile.TemporaryDirectory() as run:
        for switch, files in switches.items():
            Path(run, switch).mkdir()
            for name, text in files.items():
                Path(run, switch, name).write_text(text)
        done = subprocess.run([sys.executable, TOOL, "--judge", run], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def passing_with(*reports, cut=None):
    return {"s1": {"tsan.2201": boot(*PASSING, *reports, cut=cut), "stderr": ""},
            "s2": {"tsan.2301": boot(*PASSING), "stderr": ""}}


# As the lab ran before it marked the start: the host's thread T3 ran it, and went on into the management's start, where
# it writes a field that the link manager's thread writes too.
UNMARKED_BOOT = {"s1": {"tsan.2201": boot(
    race(("Read", 4, MEMBERS + 8, 0, PRO_READ), ("Write", 4, MEMBERS + 8, 3, START_WRITE), MEMBER_RECORDS, UNMARKED),
    race(("Read", 4, MEMBERS + 8, 0, PRO_READ), ("Write", 4, MEMBERS + 8, 6, PRO_WRITE), MEMBER_RECORDS, UNMARKED),
    race(("Read", 4, LOCAL + 8, 0, LCM_READ), ("Write", 4, LOCAL + 8, 5, LCM_WRITE), LOCAL_INFO, UNMARKED),
    race(("Read", 4, LOCAL + 8, 0, LCM_READ), ("Write", 4, LOCAL + 8, 3, AFTER_START), LOCAL_INFO, UNMARKED),
)}}


class Judge(unittest.TestCase):
    def test_reads_by_other_threads_atomic_counts_and_the_starts_values_pass(self):
        rc, printed = judge(passing_with())
        self.assertEqual(rc, 0, printed)
        self.assertIn("threads: 20 races of ", printed)
        self.assertIn("; 0 that the design does not allow", printed)

    def test_what_the_rule_forbids_fails_and_says_where(self):
        cases = [
            ("a write by the protocol's thread races a write by the link manager's",
             [race(("Write", 4, LOCAL + 16, 6, PRO_WRITE), ("Write", 4, LOCAL + 16, 5, LCM_WRITE), LOCAL_INFO)],
             None, "two writes race:\ns1 (pid 2201): global 'swarm::(anonymous namespace)::local_pool'"),
            ("a second thread writes a field that the link manager's thread writes",
             [race(("Read", 4, LOCAL + 16, 0, LCM_READ), ("Write", 4, LOCAL + 16, 6, PRO_WRITE), LOCAL_INFO)],
             None, "a record written by more than one thread:\ns1 (pid 2201): global"),
            ("a second thread writes another field of the link manager's record",
             [race(("Read", 4, LOCAL + 400, 0, LCM_READ), ("Write", 4, LOCAL + 400, 6, PRO_WRITE), LOCAL_INFO)],
             None, "write of 4 at +400 by T6 'STK_PRO' in STK_PRO_SetBoardStkRole src/pro/records.cpp:140"),
            ("two threads write different fields of one heap block",
             [race(("Read", 4, HEAP + 8, 0, PRO_READ), ("Write", 4, HEAP + 8, 6, PRO_WRITE), ("heap", 64, HEAP)),
              race(("Read", 2, HEAP + 40, 0, LCM_READ), ("Write", 2, HEAP + 40, 5, LCM_WRITE), ("heap", 64, HEAP))],
             None, "a record written by more than one thread:\ns1 (pid 2201): a heap block of 64 bytes"),
            ("the host's thread writes a field of the protocol's once the start has returned",
             [race(("Read", 8, MEMBERS + 264, 0, PRO_READ), ("Write", 8, MEMBERS + 264, 3, AFTER_START),
                   MEMBER_RECORDS)],
             None, "write of 8 at +264 by T3 (lab::Host::Start() lab/switch/host.cpp:39) in STK_ADP_SetMngRunstate"),
            ("a report cut short by the end of the switch shows two writes",
             [], race(("Write", 4, MEMBERS + 40, 5, LCM_WRITE), ("Write", 4, MEMBERS + 40, 6, PRO_WRITE),
                      MEMBER_RECORDS),
             "data race (the report is cut short): two writes race"),
            ("a report cut short shows a write by the protocol's thread of a record that the link manager's writes",
             [], race(("Write", 4, LOCAL + 16, 6, PRO_WRITE), ("Read", 4, LOCAL + 16, 0, LCM_READ), LOCAL_INFO),
             "a record written by more than one thread:\ns1 (pid 2201): global 'swarm::(anonymous namespace)::local_pool'"),
            ("a report of a kind that always fails is cut short",
             [], ["WARNING: ThreadSanitizer: lock-order-inversion (potential deadlock) (pid=2201)",
                  "  Cycle in lock order graph: M0 (0x7b0c00000010) => M1 (0x7b0c00000040) => M0", "",
                  "  Mutex M1 acquired here while holding mutex M0 in thread T5:"] + stack(LCM_WRITE) + [""],
             "lock-order-inversion (potential deadlock) (the report is cut short): two locks are taken in both"),
        ]
        for what, reports, cut, told in cases:
            with self.subTest(what):
                rc, printed = judge(passing_with(*reports, cut=cut))
                self.assertEqual(rc, 1, printed)
                self.assertIn(told, printed)
        with self.subTest("the thread that ran an unmarked start writes after it"):
            rc, printed = judge(UNMARKED_BOOT)
            self.assertEqual(rc, 1, printed)
            self.assertIn("write of 4 at +8 by T3 (lab::Host::Start() lab/switch/host.cpp:39) in STK_ADP_SetMngRunstate "
                          "src/adp/management.cpp:61", printed)

    def test_a_report_cut_short_that_shows_no_second_writer_passes(self):
        cases = [
            ("a read by another thread",
             race(("Read", 4, LOCAL + 16, 0, LCM_READ), ("Write", 4, LOCAL + 16, 5, LCM_WRITE), LOCAL_INFO)),
            ("a write by the record's own thread, known by its number alone",
             race(("Write", 4, LOCAL + 16, 5, LCM_WRITE), ("Read", 4, LOCAL + 16, 0, LCM_READ), LOCAL_INFO)),
        ]
        for what, cut in cases:
            with self.subTest(what):
                rc, printed = judge(passing_with(cut=cut))
                self.assertEqual(rc, 0, printed)
                self.assertIn("; 1 cut short by the end of a switch;", printed)

    def test_a_switch_that_wrote_no_report_fails(self):
        switches = passing_with()
        switches["s3"] = {"stderr": "", "debug.log": "x\n"}
        rc, printed = judge(switches)
        self.assertEqual(rc, 1, printed)
        self.assertIn("no report was read from the switch folder s3", printed)
        self.assertNotIn("folder s1", printed)

    def test_a_run_that_read_no_report_fails(self):
        for switches in ({}, {"s1": {"stderr": "", "debug.log": "x\n"}, "s2": {"tsan.2301": ""}}):
            with self.subTest(switches=switches):
                rc, printed = judge(switches)
                self.assertEqual(rc, 1, printed)
                self.assertIn(f"no report was read from {len(switches)} switch folders", printed)


if __name__ == "__main__":
    unittest.main(verbosity=0)

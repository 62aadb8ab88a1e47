// ChildProcess is header-only in tests/support/ChildProcess.h. This file is empty and stays
// only while tests/platform/system.cmake still lists it; remove it with that line.

/*
 * Keeps the shared state in one function-local object, built on first use; a reset assigns over
 * it, so references stay valid.
 */
#include "app/programstate.h"

ProgramState &state()
{
    static ProgramState instance;
    return instance;
}

void resetProgramState() { state() = ProgramState(); }

void InitTables()
{
    ProgramState &s = state();
    s.SuppressPartCombo = false;
    s.SilentFind = false;
    fillFeastCalendar(s.FeastCalendar);
    s.PartList[1] = QStringLiteral("Part One");
    s.PartList[2] = QStringLiteral("Part Two");
}

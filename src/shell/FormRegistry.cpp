#include "NavigationTable.h"

// One line per form: the layout id it answers to and how to make a fresh one.
void RegisterForms(CNavigationTable& table)
{
    (void)table;
}

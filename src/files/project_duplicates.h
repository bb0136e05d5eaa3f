#pragma once
// The duplicate search the project loader offers after a load: shapes lying
// exactly on an equal earlier shape of the same layer.
class THWState;

// Counts the duplicates of the state's document and, unless countOnly,
// removes them with their meeting points; returns the count.
int countOrDeleteProjectDuplicates(THWState& state, bool countOnly);

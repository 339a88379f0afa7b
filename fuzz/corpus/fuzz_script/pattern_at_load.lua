-- Matching at the top level that backtracks for ever.
string.find(string.rep("a", 40), string.rep("a*", 20) .. "b")

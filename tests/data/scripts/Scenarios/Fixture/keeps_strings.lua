-- Keeps 70,000 strings of a kilobyte at load, each different all along:
-- about 70 MB, more than a script may hold.
keep = {}
for i = 1, 70000 do
    keep[i] = string.rep(string.format("%07d,", i), 128)
end

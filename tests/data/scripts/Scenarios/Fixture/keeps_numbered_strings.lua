-- Keeps 70,000 strings of a kilobyte at load that differ only in the
-- number appended to the same text: about 70 MB, more than a script may
-- hold.
local text = string.rep("m", 1020)
keep = {}
for i = 1, 70000 do
    keep[i] = text .. i
end

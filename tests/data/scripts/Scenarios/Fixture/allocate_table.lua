-- Grows a table without end at top level.
local t = {}
local i = 0
while true do
    i = i + 1
    t[i] = i
end

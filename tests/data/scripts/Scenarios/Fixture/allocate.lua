-- Builds a gigabyte string at top level.
huge = "x"
for i = 1, 30 do
    huge = huge .. huge
end

-- Defines a function, then fails while the file runs.
function Defined(x)
    defined_ran = true
end
error("failed while loading")

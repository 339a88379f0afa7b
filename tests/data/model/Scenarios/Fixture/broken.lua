-- Does not compile.
function Objective(n)
    objective_calls = = 1
end

-- One function fails on every call, the other counts its calls.
works = 0
function Fails(x)
    error("bad value 100%s%n")
end
function Works(x)
    works = works + x
end
function FailsWithTable(x)
    error({})
end
